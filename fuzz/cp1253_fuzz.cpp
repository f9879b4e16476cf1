// The Windows-1253 code page both ways. Any bytes go to valid UTF-8 and come back as they were,
// but for the bytes the code page leaves undefined, which come back as '?'. Any UTF-8 (or
// malformed text) goes to bytes that survive the way there and back unchanged. Reading UTF-8
// always moves on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "support/cp1253.h"

namespace {

using halyard::kReplacementCharacter;

bool Undefined(unsigned char byte) {
  return halyard::Cp1253ToUnicode(byte) == kReplacementCharacter;
}

// Valid UTF-8 throughout, by the rules of the encoding, written out apart from the program's.
bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t point = 0;
    if (lead < 0x80) {
      length = 1, point = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, point = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, point = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, point = lead & 0x07;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      point = (point << 6) | (next & 0x3F);
    }
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < kLeast[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
      return false;
    i += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // Bytes to UTF-8 and back.
  const std::string utf8 = halyard::Cp1253ToUtf8(bytes);
  if (!IsValidUtf8(utf8)) std::abort();
  std::string expected(bytes);
  for (char& c : expected) {
    if (Undefined(static_cast<unsigned char>(c))) c = '?';
  }
  if (halyard::Utf8ToCp1253(utf8) != expected) std::abort();

  // The same data as UTF-8 typed text: to bytes, then there and back again unchanged.
  const std::string typed = halyard::Utf8ToCp1253(bytes);
  for (const char c : typed) {
    if (Undefined(static_cast<unsigned char>(c))) std::abort();
  }
  if (halyard::Utf8ToCp1253(halyard::Cp1253ToUtf8(typed)) != typed) std::abort();

  // Each code point read moves on, and one that the code page holds maps back to itself.
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t before = i;
    const char32_t point = halyard::NextUtf8(bytes, i);
    if (i <= before || i > bytes.size()) std::abort();
    const unsigned char byte = halyard::UnicodeToCp1253(point);
    const bool alias = point == 0x037E || point == 0x0387;  // taken as ';' and U+00B7
    if (byte != '?' && !alias && halyard::Cp1253ToUnicode(byte) != point) std::abort();
  }
  return 0;
}
