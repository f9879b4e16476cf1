// The text of one document: heading, customer block, item table, totals, and the ESEND line
// between separator lines at the place the tester chose.

#include <algorithm>
#include <string_view>

#include "esend/esend_line.h"
#include "generation/generator.h"
#include "generation/tables.h"
#include "support/cp1253.h"
#include "support/integers.h"
#include "support/text_format.h"

namespace halyard {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kRule = "-----------------------------------------------------------";  // 59

// The fixed Greek words of the layout, as Windows-1253 bytes.
struct Words {
  std::string store = utf8ToCp1253("  ΚΑΤΑΣΤΗΜΑ ");
  std::string vatLabel = utf8ToCp1253("ΑΦΜ ");
  std::string taxOfficeLabel = utf8ToCp1253("ΔΟΥ ");
  std::string columns = utf8ToCp1253("ΚΩΔ    ΠΕΡΙΓΡΑΦΗ                  ΠΟΣΟΤΗΤΑ   ΤΙΜΗ     ΑΞΙΑ");
  std::string net = utf8ToCp1253("Καθαρη αξια");
  std::string vat = utf8ToCp1253("ΦΠΑ");
  std::string total = utf8ToCp1253("ΣΥΝΟΛΟ");
};

const Words& words() {
  static const Words w;
  return w;
}

enum Position { kBeginning = 0, kMiddle = 1, kEnd = 2 };

void AppendTwoDigits(std::string& out, int value) {
  out += static_cast<char>('0' + value / 10 % 10);
  out += static_cast<char>('0' + value % 10);
}

// dd-mm-yyyy hh:nn:ss
void AppendTimestamp(std::string& out, const LocalTime& t) {
  AppendTwoDigits(out, t.day);
  out += '-';
  AppendTwoDigits(out, t.month);
  out += '-';
  AppendTwoDigits(out, t.year / 100);
  AppendTwoDigits(out, t.year % 100);
  out += ' ';
  AppendTwoDigits(out, t.hour);
  out += ':';
  AppendTwoDigits(out, t.minute);
  out += ':';
  AppendTwoDigits(out, t.second);
}

// "%-6s %-29s %4d %7.2lf %8.2lf\r\n"
void AppendItemLine(std::string& out, const Item& item, int quantity, double amount) {
  AppendLeft(out, item.code, 6);
  out += ' ';
  AppendLeft(out, item.description, 29);
  out += ' ';
  AppendIntRight(out, quantity, 4);
  out += ' ';
  AppendFixedRight(out, item.price, 2, 7);
  out += ' ';
  AppendFixedRight(out, amount, 2, 8);
  out += kLineEnd;
}

// A label filled to 50 columns and an amount in 8: one line of the totals block.
void AppendTotalLine(std::string& out, std::string_view label, double amount) {
  AppendLeft(out, label, 50);
  AppendFixedRight(out, amount, 2, 8);
  out += kLineEnd;
}

}  // namespace

cPRDOC cGenerator::ComposeDocument(std::int32_t code, std::int32_t storeNumber) {
  const Words& w = words();
  const auto& items = Items();

  // The customer: "Random" and a list without a selection both draw one.
  const int entry = form_.ItemIndex(Control::CUSTOMER);
  const int customerIndex = entry >= 1 && entry <= kCustomerCount ? entry - 1 : random_(kCustomerCount);
  const Customer& customer = Customers()[static_cast<std::size_t>(customerIndex)];

  const std::int32_t a = random_(kItemCount);
  std::int32_t b = random_(kItemCount);
  while (b == a) b = random_(kItemCount);
  const Item& itemA = items[static_cast<std::size_t>(a)];
  const Item& itemB = items[static_cast<std::size_t>(b)];
  const int qA = random_(20) + 1;
  const double amtA = cents(qA * itemA.price);
  const int qB = random_(20) + 1;
  const double amtB = cents(qB * itemB.price);

  const DocumentAmounts amounts = WorkOutAmounts(amtA, amtB);
  const double net = amounts.net, vat = amounts.vat, total = amounts.total;
  state_.withholding = form_.Checked(Control::PARAKRATISI) ? total * 8 * 0.01 : 0;

  const int position = form_.ItemIndex(Control::ESLOCATION);
  const bool placed = position >= kBeginning && position <= kEnd;
  const std::string separator = placed ? form_.Text(Control::SEPARAT) : std::string();

  auto appendEsend = [&](std::string& out) {
    const std::string issuerVat = form_.Text(Control::ISSUERVATNR);
    const std::string relText = code == kSpecialCancelCode ? form_.Text(Control::RELDOCTYPE) : std::string();
    EsendValues v;
    v.issuerVat = issuerVat;
    v.customerVat = customer.vatNumber;
    v.code = code;
    v.series = state_.series;
    v.docNumber = state_.docNumber;
    v.net = net, v.vat = vat, v.total = total;
    v.currencyCode = state_.currencyCode;
    v.civilCard = state_.civilCard;
    v.withholding = state_.withholding;
    v.docDate = state_.docDate;
    v.fuelType = state_.fuelType;
    v.fuelQuantity = state_.fuelQuantity;
    v.relDocType = RelDocType(code, relText);
    v.relDocNumber = state_.relDocNumber;
    v.relSeries = state_.relSeries;
    v.stationLicence = state_.stationLicence;
    EsendOptions options;
    options.layout = form_.ItemIndex(Control::ORGANOSIS);
    options.complexTicked = form_.Checked(Control::COMPLEX);
    options.decimalMark = decimalMark_;
    AppendEsendLine(out, v, options);
  };

  const std::int32_t lines = std::max(wholeInteger(form_.Text(Control::OFLINES)), 1);

  cPRDOC doc;
  std::string& body = doc.body;
  body.reserve(600 + static_cast<std::size_t>(lines) * 60 + separator.size() * 2);

  if (position == kBeginning) {
    appendEsend(body);
    body += kLineEnd, body += separator, body += kLineEnd;
  }

  // Heading.
  if (const std::string* name = DocTypeTable::Instance().Name(code)) body += *name;
  body += ' ';
  body += form_.Text(Control::COPYDETECT);
  body += kLineEnd;
  body += state_.series;
  body += "  ";
  AppendInt(body, state_.docNumber);
  body += "   ";
  AppendTimestamp(body, clock_.Now());
  body += w.store;
  AppendInt(body, storeNumber);
  if (form_.Checked(Control::COPIES)) body += " #copy#";
  body += kLineEnd, body += kLineEnd;

  // Customer block.
  body += customer.name, body += kLineEnd;
  body += customer.activity, body += kLineEnd;
  body += customer.street, body += kLineEnd;
  body += customer.postcodeTown, body += kLineEnd;
  body += w.vatLabel, body += customer.vatNumber, body += kLineEnd;
  body += w.taxOfficeLabel;
  AppendLeft(body, customer.taxOffice, 20);
  if (const std::string email = form_.Text(Control::EMAIL); !email.empty()) {
    body += " Email: ";
    body += email;
  }
  body += kLineEnd;

  if (position == kMiddle) {
    body += separator, body += kLineEnd;
    appendEsend(body);
    body += kLineEnd, body += separator, body += kLineEnd;
  }

  // Item table: items A and B make the amounts; further lines are printed only.
  body += kRule, body += kLineEnd;
  body += w.columns, body += kLineEnd;
  AppendItemLine(body, itemA, qA, amtA);
  if (lines >= 2) AppendItemLine(body, itemB, qB, amtB);
  for (std::int32_t i = 2; i < lines; ++i) {
    const Item& item = items[static_cast<std::size_t>(random_(kItemCount))];
    const int q = random_(20) + 1;
    AppendItemLine(body, item, q, cents(q * item.price));
  }

  doc.totals.reserve(4 * 61);
  doc.totals += kRule, doc.totals += kLineEnd;
  AppendTotalLine(doc.totals, w.net, net);
  AppendTotalLine(doc.totals, w.vat, vat);
  AppendTotalLine(doc.totals, w.total, total);

  if (position == kEnd) {
    doc.tail += separator, doc.tail += kLineEnd;
    appendEsend(doc.tail);
  }
  return doc;
}

}  // namespace halyard
