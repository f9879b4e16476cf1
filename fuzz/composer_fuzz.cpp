// The document composer over the form seam: whatever the form holds and whatever the run has
// drawn, one document comes out whose line breaks are all CR LF and whose last line ends with
// one, unless the ESEND line closes it. The texts typed into the form are kept free of line
// breaks, which they would carry into the document unchanged.
//
// Input: the seed, the customer, the ESEND position and layout, and "Complex", "Copies" and
// "Parakratisi" (a byte each); then the texts separator, issuer VAT, copy detection, e-mail,
// relative type, lines, series, relative series, civil card, currency, date and station licence;
// then the numbers code, store, document number, relative document number and fuel type, and the
// fuel quantity in thousandths.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_input.h"
#include "generation/generator.h"
#include "generation/memory_form.h"
#include "support/clock.h"
#include "support/integers.h"
#include "support/random.h"

namespace {

using halyard::Control;
using halyard::fuzz::WithoutLineBreaks;

bool LineBreaksAreCrLf(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return false;
  }
  return true;
}

constexpr int kMostLines = 64;  // more lines only repeat the item line

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  halyard::fuzz::FuzzInput input(data, size);
  halyard::Random random(input.Byte());
  halyard::FixedClock clock({2024, 3, 5, 14, 7, 9});
  halyard::MemoryForm form;
  halyard::Generator generator(form, random, clock);

  form.SetItemIndex(Control::CUSTOMER, input.Byte() % 26 - 1);  // -1 and 24: none chosen
  const int position = input.Byte() % 5 - 1;
  form.SetItemIndex(Control::ESLOCATION, position);
  form.SetItemIndex(Control::ORGANOSIS, input.Byte() % 6 - 1);
  form.SetChecked(Control::COMPLEX, input.Byte() & 1);
  form.SetChecked(Control::COPIES, input.Byte() & 1);
  form.SetChecked(Control::PARAKRATISI, input.Byte() & 1);
  for (const Control text : {Control::SEPARAT, Control::ISSUERVATNR, Control::COPYDETECT,
                             Control::EMAIL, Control::RELDOCTYPE, Control::OFLINES}) {
    form.SetText(text, WithoutLineBreaks(input.Text()));
  }
  if (halyard::WholeInteger(form.Text(Control::OFLINES)) > kMostLines) return 0;

  halyard::GenerationState& state = generator.State();
  for (std::string* text : {&state.series, &state.relSeries, &state.civilCard, &state.currencyCode,
                            &state.docDate, &state.stationLicence}) {
    *text = WithoutLineBreaks(input.Text());
  }
  const std::int32_t code = input.Decimal();
  const std::int32_t store = input.Decimal();
  state.docNumber = input.Decimal();
  state.relDocNumber = input.Decimal();
  state.fuelType = input.Decimal();
  state.fuelQuantity = input.Decimal() / 1000.0;

  const halyard::cPRDOC doc = generator.ComposeDocument(code, store);
  const std::string text = doc.body + doc.totals + doc.tail;
  if (!LineBreaksAreCrLf(text)) std::abort();
  if (position != 2 && !text.ends_with("\r\n")) std::abort();  // 2: the ESEND line at the end
  return 0;
}
