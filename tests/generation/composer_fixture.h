#pragma once
// A generator on a fresh form with a fixed seed and clock, and the generation state a run would
// have set for a batch of series ΚΛ: document 7, relative document 5000001 of series ΑΒ, euro.

#include <cstdint>
#include <string>
#include <vector>

#include "document_reader.h"
#include "esend/esend_line.h"
#include "generation/generator.h"
#include "generation/memory_form.h"
#include "support/cp1253.h"

namespace halyard::test {

struct Composer {
  explicit Composer(std::uint64_t seed = 20240305) : random(seed) {
    GenerationState& s = generator.State();
    s.series = Utf8ToCp1253("ΚΛ");
    s.relSeries = Utf8ToCp1253("ΑΒ");
    s.docNumber = 7;
    s.relDocNumber = 5000001;
    s.currencyCode = "EUR";
  }
  // The ESEND line in the readable layout "Enumerated, 1 single line", not complex.
  void ReadableEsend() {
    form.SetItemIndex(Control::ORGANOSIS, kEnumeratedSingleLine);
    form.SetChecked(Control::COMPLEX, false);
  }
  cPRDOC Compose(std::int32_t code = 161, std::int32_t store = 123) {
    return generator.ComposeDocument(code, store);
  }
  std::vector<std::string> Lines(std::int32_t code = 161, std::int32_t store = 123) {
    return LinesOf(TextOf(Compose(code, store)));
  }

  MemoryForm form;
  Random random;
  FixedClock clock{{2024, 3, 5, 14, 7, 9}};
  Generator generator{form, random, clock};
};

}  // namespace halyard::test
