#include "generation/generator.h"

#include <cmath>
#include <string_view>

#include "esend/esend_line.h"
#include "generation/tables.h"
#include "support/ansi_str_split.h"
#include "support/integers.h"
#include "support/text_format.h"

namespace halyard {
namespace {

// Capital alpha to omega without the final sigma, as Windows-1253 bytes.
constexpr std::string_view kSeriesLetters =
    "\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD0\xD1\xD3\xD4\xD5\xD6\xD7\xD8"
    "\xD9";
static_assert(kSeriesLetters.size() == 24);

std::string TwoLetters(Random& random) {
  std::string s(2, ' ');
  s[0] = kSeriesLetters[static_cast<std::size_t>(random(24))];
  s[1] = kSeriesLetters[static_cast<std::size_t>(random(24))];
  return s;
}

// yyyymmdd, the year in four digits.
std::string DateText(const CalendarDate& d) {
  std::string s;
  for (int scale = 1000; scale > 1 && d.year < scale; scale /= 10) s += '0';
  AppendInt(s, d.year);
  if (d.month < 10) s += '0';
  AppendInt(s, d.month);
  if (d.day < 10) s += '0';
  AppendInt(s, d.day);
  return s;
}

}  // namespace

double cents(double x) {
  return InCents(x).value;
}

CentsAmount InCents(double x) {
  const double whole = std::floor(x * 100 + 0.5);
  return {whole * 0.01, std::fabs(whole) < 0x1p62 ? static_cast<std::int64_t>(whole) : 0};
}

DocumentAmounts WorkOutAmounts(CentsAmount amountA, CentsAmount amountB) {
  DocumentAmounts a;
  a.net = amountA.value + amountB.value;
  a.netCents = amountA.cents + amountB.cents;
  const CentsAmount vat = InCents(a.net * 0.23);
  a.vat = vat.value;
  a.vatCents = vat.cents;
  a.total = a.net + a.vat;
  a.totalCents = a.netCents + a.vatCents;
  return a;
}

DocumentAmounts WorkOutAmounts(double amountA, double amountB) {
  auto nearest = [](double x) { return CentsAmount{x, std::llround(x * 100)}; };
  return WorkOutAmounts(nearest(amountA), nearest(amountB));
}

namespace {

struct CounterStarts {
  std::int32_t docNumber, relDocNumber;
};

// The two counters' start values: different multiples of one million.
CounterStarts DrawCounterStarts(Random& random) {
  const std::int32_t first = random(2000);
  std::int32_t second = random(2000);
  while (second == first) second = random(2000);
  return {first * 1000000, second * 1000000};
}

}  // namespace

Generator::Generator(FormView& form, Random& random, Clock& clock)
    : form_(form), random_(random), clock_(clock) {
  const CounterStarts starts = DrawCounterStarts(random_);
  state_.docNumber = starts.docNumber;
  state_.relDocNumber = starts.relDocNumber;
  FillLists();
}

void Generator::DrawRunValues() {
  state_.fuelType = LeadingInteger(form_.Text(Control::FUELTYPE));
  state_.fuelQuantity = random_(99000) * 0.001 + 1.0;
  state_.stationLicence.clear();
  if (form_.Checked(Control::FUELLIC)) AppendInt(state_.stationLicence, random_(999999999));
  state_.docDate =
      form_.Checked(Control::DOCDATE) ? DateText(form_.Date(Control::DOCDATE)) : std::string();
  state_.civilCard = form_.Text(Control::CIVILCARD);
  state_.currencyCode = cANSISTRSPLIT(form_.Text(Control::CURRENCY), " ", 2)[0];
}

std::int32_t Generator::DrawBatchValues() {
  state_.series = TwoLetters(random_);
  state_.relSeries = TwoLetters(random_);
  return random_(300) + 101;
}

void Generator::Reseed(std::uint32_t seed) {
  random_.Seed(seed);
  DrawCounterStarts(random_);
}

void Generator::FillLists() {
  std::string text;
  for (const DocType& type : DocTypeTable::Instance().Entries()) {
    text.clear();
    AppendInt(text, type.code);
    text += "# ";
    text += type.name;
    form_.AddItem(Control::SPECIFIC, text);
    if (type.code > 0 && type.code != kSpecialCancelCode && type.code < 750)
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

  form_.AddItem(Control::CUSTOMER, "Random");
  for (const Customer& customer : Customers()) {
    form_.AddItem(Control::CUSTOMER, "(" + customer.vatNumber + ") " + customer.name);
  }
  form_.SetItemIndex(Control::CUSTOMER, 0);
}

}  // namespace halyard
