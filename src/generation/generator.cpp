/*
 * Seeds the two document counters and fills the form's drop-down lists once, at construction, then
 * leaves rounding and totals to free functions that touch no state. The lists are filled before
 * their first selections are set, because an index needs an existing item.
 */
#include "generation/generator.h"

#include <cmath>

#include "generation/tables.h"
#include "support/text_format.h"

namespace halyard {

double cents(double x) {
  // Halves go towards plus infinity: 0.125 gives 0.13, but -0.125 gives -0.12.
  return std::floor(x * 100 + 0.5) * 0.01;
}

DocumentAmounts WorkOutAmounts(double amountA, double amountB) {
  DocumentAmounts a;
  a.net = amountA + amountB;
  // Only the VAT is rounded: 23.12 + 17.00 = 40.12 gives 9.2276, so 9.23, and a total of 49.35.
  a.vat = cents(a.net * 0.23);
  a.total = a.net + a.vat;
  return a;
}

Generator::Generator(FormView& form, Random& random, Clock& clock)
    : form_(form), random_(random), clock_(clock) {
  const std::int32_t first = random_(2000);
  std::int32_t second = random_(2000);
  while (second == first) second = random_(2000);
  // The largest start, 1999000000, still fits 32 bits.
  state_.docNumber = first * 1000000;
  state_.relDocNumber = second * 1000000;
  FillLists();
}

void Generator::FillLists() {
  std::string text;
  for (const DocType& type : DocTypeTable::Instance().Entries()) {
    text.clear();
    AppendInt(text, type.code);
    text += "# ";
    text += type.name;
    form_.AddItem(Control::SPECIFIC, text);
    if (type.code > 0 && type.code != 215 && type.code < 750)
      form_.AddItem(Control::RELDOCTYPE, text);
  }
  form_.SetItemIndex(Control::SPECIFIC, 0);
  form_.SetItemIndex(Control::RELDOCTYPE, 0);

  int euro = -1;
  const auto& currencies = Currencies();
  for (std::size_t k = 0; k < currencies.size(); ++k) {
    form_.AddItem(Control::CURRENCY, currencies[k].code + " " + currencies[k].name);
    if (currencies[k].code == "EUR") euro = static_cast<int>(k);
  }
  form_.SetItemIndex(Control::CURRENCY, euro);

  // Takes index 0, so a customer's list index is its table index plus one.
  form_.AddItem(Control::CUSTOMER, "Random");
  for (const Customer& customer : Customers()) {
    form_.AddItem(Control::CUSTOMER, "(" + customer.vatNumber + ") " + customer.name);
  }
  form_.SetItemIndex(Control::CUSTOMER, 0);
}

}  // namespace halyard
