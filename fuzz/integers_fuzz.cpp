// The integer readers of the form's text fields against their rules: any bytes give the whole
// or the leading integer, or 0.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "reference_integers.h"
#include "support/integers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (halyard::WholeInteger(text) != halyard::fuzz::ReferenceWhole(text)) std::abort();
  if (halyard::LeadingInteger(text) != halyard::fuzz::ReferenceLeading(text)) std::abort();
  return 0;
}
