// The text of one document: heading, customer block, item table, totals, and the ESEND line
// between separator lines at the place the tester chose.

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <string_view>

#include "esend/esend_line.h"
#include "generation/generator.h"
#include "generation/tables.h"
#include "support/cp1253.h"
#include "support/errors.h"
#include "support/integers.h"
#include "support/text_format.h"

namespace halyard {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kRule =
    "-----------------------------------------------------------";  // 59
constexpr int kMaxQuantity = 20;         // an item line's quantity is 1 to 20
constexpr std::size_t kAmountWidth = 8;  // of the totals block's amounts

// "%-6s %-29s %4d %7.2lf %8.2lf\r\n"
void AppendItemLine(std::string& out, const Item& item, int quantity, double amount) {
  TextBuilder line(out);
  line.AddLeft(item.code, 6);
  line.Add(' ');
  line.AddLeft(item.description, 29);
  line.Add(' ');
  line.AddIntRight(quantity, 4);
  line.Add(' ');
  line.AddFixedRight(item.price, 2, 7);
  line.Add(' ');
  line.AddFixedRight(amount, 2, 8);
  line.Add(kLineEnd);
  line.Flush();
}

CentsAmount LineAmount(const Item& item, int quantity) {
  return InCents(quantity * item.price);
}

// A label filled with blanks to 50 columns, the start of a line of the totals block.
std::string TotalsLabel(std::string_view utf8) {
  std::string label;
  AppendLeft(label, Utf8ToCp1253(utf8), 50);
  return label;
}

// "%s\r\n%s\r\n%s\r\n%s\r\nΑΦΜ %s\r\nΔΟΥ %-20s": the customer block up to the tax office's field.
std::string CustomerBlock(const Customer& c) {
  std::string block;
  for (const std::string* line : {&c.name, &c.activity, &c.street, &c.postcodeTown}) {
    block += *line;
    block += kLineEnd;
  }
  block += Utf8ToCp1253("ΑΦΜ ");
  block += c.vatNumber;
  block += kLineEnd;
  block += Utf8ToCp1253("ΔΟΥ ");
  AppendLeft(block, c.taxOffice, 20);
  return block;
}

// The fixed texts of the layout as Windows-1253 bytes, each customer's block, and every item
// line a document can show (each item with each quantity), all made once.
struct Layout {
  Layout() {
    for (std::size_t i = 0; i < Customers().size(); ++i)
      customerBlocks[i] = CustomerBlock(Customers()[i]);
    for (std::size_t i = 0; i < Items().size(); ++i) {
      for (int q = 1; q <= kMaxQuantity; ++q) {
        const auto k = static_cast<std::size_t>(q - 1);
        lineAmounts[i][k] = LineAmount(Items()[i], q);
        AppendItemLine(itemLines[i][k], Items()[i], q, lineAmounts[i][k].value);
      }
    }
    const std::string* labels[] = {&netLabel, &vatTotalLabel, &totalLabel};
    for (std::size_t k = 0; k < 3; ++k) {
      totalsBlock += *labels[k];
      amountAt[k] = totalsBlock.size();
      totalsBlock.append(kAmountWidth, ' ');
      totalsBlock += kLineEnd;
    }
  }
  std::string_view ItemLine(std::int32_t item, int quantity) const {
    return itemLines[static_cast<std::size_t>(item)][static_cast<std::size_t>(quantity - 1)];
  }
  CentsAmount ItemAmount(std::int32_t item, int quantity) const {
    return lineAmounts[static_cast<std::size_t>(item)][static_cast<std::size_t>(quantity - 1)];
  }

  std::string tableHead =  // the rule, then the column titles: 58 columns
      std::string(kRule) + std::string(kLineEnd) +
      Utf8ToCp1253("ΚΩΔ    ΠΕΡΙΓΡΑΦΗ                  ΠΟΣΟΤΗΤΑ   ΤΙΜΗ     ΑΞΙΑ") +
      std::string(kLineEnd);
  // The same after the end of the customer block's last line.
  std::string lineEndAndTableHead = std::string(kLineEnd) + tableHead;
  std::string totalsRule = std::string(kRule) + std::string(kLineEnd);
  std::string netLabel = TotalsLabel("Καθαρη αξια");
  std::string vatTotalLabel = TotalsLabel("ΦΠΑ");
  std::string totalLabel = TotalsLabel("ΣΥΝΟΛΟ");
  // The totals block with blanks in the 8 columns of each amount, and where each amount goes.
  std::string totalsBlock = totalsRule;
  std::array<std::size_t, 3> amountAt = {};
  const std::array<Customer, kCustomerCount>& customers = Customers();
  const DocTypeTable& docTypes = DocTypeTable::Instance();
  std::array<std::string, kCustomerCount> customerBlocks;
  std::array<std::array<std::string, kMaxQuantity>, kItemCount> itemLines;
  std::array<std::array<CentsAmount, kMaxQuantity>, kItemCount> lineAmounts;
};

const Layout& SharedLayout() {
  static const Layout kLayout;
  return kLayout;
}

enum Position { kBeginning = 0, kMiddle = 1, kEnd = 2 };

// Item lines made room for at once: as many as the window's field holds. A document with more
// grows as it is made, so that a typed count reserves no memory of its own.
constexpr std::int32_t kMostReservedLines = 999'999;
// Room for an ESEND line with every option, so that placing it never grows a text.
constexpr std::size_t kEsendRoom = 320;
// The heading and the customer block, without the texts the tester types.
constexpr std::size_t kHeadingRoom = 256;

char* Put(char* at, std::string_view text) {
  return std::copy(text.begin(), text.end(), at);
}

// dd-mm-yyyy hh:nn:ss
constexpr std::size_t kTimestampSize = 19;
char* PutTimestamp(char* at, const LocalTime& t) {
  at = PutTwoDigits(at, t.day);
  *at++ = '-';
  at = PutTwoDigits(at, t.month);
  *at++ = '-';
  at = PutTwoDigits(at, t.year / 100);
  at = PutTwoDigits(at, t.year % 100);
  *at++ = ' ';
  at = PutTwoDigits(at, t.hour);
  *at++ = ':';
  at = PutTwoDigits(at, t.minute);
  *at++ = ':';
  return PutTwoDigits(at, t.second);
}

// "  ΚΑΤΑΣΤΗΜΑ " as Windows-1253 bytes.
constexpr std::string_view kStoreWord = "  \xCA\xC1\xD4\xC1\xD3\xD4\xC7\xCC\xC1 ";

// "  %d   %s  ΚΑΤΑΣΤΗΜΑ %d", the second line after the series: the document number, the date
// and time, and the store number.
void AddNumberTimeStore(TextBuilder& out, std::string_view docNumber, std::string_view timestamp,
                        std::int32_t storeNumber) {
  char* p = out.Room(2 + kMostIntBytes + 3 + kTimestampSize + kStoreWord.size() + kMostIntBytes);
  p = Put(p, "  ");
  p = Put(p, docNumber);
  p = Put(p, "   ");
  p = Put(p, timestamp);
  p = Put(p, kStoreWord);
  out.Advance(PutInt(p, storeNumber));
}

// A label filled to 50 columns and an amount right-aligned in 8, never cut: one line of the
// totals block.
void AddTotalLine(TextBuilder& out, std::string_view label, std::string_view amount) {
  out.Add(label);
  if (amount.size() < kAmountWidth) out.AddRepeated(' ', kAmountWidth - amount.size());
  out.Add(amount);
  out.Add(kLineEnd);
}

// An amount of whole cents as "%.2lf" writes it, at hand for the totals and the ESEND line. It
// ends its bytes, blanks before it, so that their last 8 are its column of the totals.
struct AmountText {
  explicit AmountText(std::int64_t cents) {
    std::memset(bytes, ' ', sizeof bytes);
    size = static_cast<std::size_t>(bytes + sizeof bytes -
                                    PutCentsBefore(bytes + sizeof bytes, cents));
  }
  std::string_view Text() const { return {bytes + sizeof bytes - size, size}; }
  const char* Column() const { return bytes + sizeof bytes - kAmountWidth; }
  char bytes[kMostIntBytes + 4];
  std::size_t size;
};

// A number as "%d" writes it.
struct IntText {
  explicit IntText(std::int64_t value)
      : size(static_cast<std::size_t>(PutInt(bytes, value) - bytes)) {}
  std::string_view Text() const { return {bytes, size}; }
  char bytes[kMostIntBytes];
  std::size_t size;
};

}  // namespace

std::string_view Generator::Timestamp(const LocalTime& now) {
  if (!stamped_ || now != stampTime_) {
    PutTimestamp(stamp_.data(), now);
    stampTime_ = now;
    stamped_ = true;
  }
  return {stamp_.data(), stamp_.size()};
}

cPRDOC Generator::ComposeDocument(std::int32_t code, std::int32_t storeNumber) {
  cPRDOC doc;
  ComposeDocument(code, storeNumber, doc);
  return doc;
}

void Generator::ComposeDocument(std::int32_t code, std::int32_t storeNumber, cPRDOC& doc) {
  const Layout& l = SharedLayout();

  // The customer: "Random" and a list without a selection both draw one.
  const int entry = form_.ItemIndex(Control::CUSTOMER);
  const std::size_t customerIndex = static_cast<std::size_t>(
      entry >= 1 && entry <= kCustomerCount ? entry - 1 : random_(kCustomerCount));
  const Customer& customer = l.customers[customerIndex];

  const std::int32_t a = random_(kItemCount);
  std::int32_t b = random_(kItemCount);
  while (b == a) b = random_(kItemCount);
  const int qA = random_(kMaxQuantity) + 1;
  const int qB = random_(kMaxQuantity) + 1;

  // The amounts, each written once for the totals and the ESEND line.
  const DocumentAmounts amounts = WorkOutAmounts(l.ItemAmount(a, qA), l.ItemAmount(b, qB));
  const double net = amounts.net, vat = amounts.vat, total = amounts.total;
  const IntText docNumberText(state_.docNumber);
  const std::array<AmountText, 3> amountTexts = {
      AmountText(amounts.netCents), AmountText(amounts.vatCents), AmountText(amounts.totalCents)};
  state_.withholding = form_.Checked(Control::PARAKRATISI) ? total * 8 * 0.01 : 0;

  const int position = form_.ItemIndex(Control::ESLOCATION);
  const bool placed = position >= kBeginning && position <= kEnd;
  const std::string separator = placed ? form_.Text(Control::SEPARAT) : std::string();

  auto addEsend = [&](TextBuilder& out) {
    const std::string issuerVat = form_.Text(Control::ISSUERVATNR);
    const std::string relText =
        code == kSpecialCancelCode ? form_.Text(Control::RELDOCTYPE) : std::string();
    const EsendValues v = {
        .issuerVat = issuerVat,
        .customerVat = customer.vatNumber,
        .code = code,
        .series = state_.series,
        .docNumber = state_.docNumber,
        .docNumberText = docNumberText.Text(),
        .net = net,
        .vat = vat,
        .total = total,
        .netText = amountTexts[0].Text(),
        .vatText = amountTexts[1].Text(),
        .totalText = amountTexts[2].Text(),
        .currencyCode = state_.currencyCode,
        .civilCard = state_.civilCard,
        .withholding = state_.withholding,
        .docDate = state_.docDate,
        .fuelType = state_.fuelType,
        .fuelQuantity = state_.fuelQuantity,
        .relDocType = RelDocType(code, relText),
        .relDocNumber = state_.relDocNumber,
        .relSeries = state_.relSeries,
        .stationLicence = state_.stationLicence,
    };
    EsendOptions options;
    options.layout = form_.ItemIndex(Control::ORGANOSIS);
    options.complexTicked = form_.Checked(Control::COMPLEX);
    options.decimalMark = decimalMark_;
    AddEsendLine(out, v, options);
  };

  const std::int32_t lines = std::max(WholeInteger(form_.Text(Control::OFLINES)), 1);
  const std::string copyDetect = form_.Text(Control::COPYDETECT);
  const std::string email = form_.Text(Control::EMAIL);

  // A line count beyond what memory holds is told in words, the count named.
  try {
    // Each text is gathered and goes to its string in one piece, into room made beforehand: so
    // that it never grows as it is made, and so that every document of a form asks the
    // allocator for blocks of the same sizes, which it hands back the quickest (a document
    // composed into again already has them).
    doc.body.clear();
    doc.tail.clear();
    const bool esendInBody = position == kBeginning || position == kMiddle;
    const std::size_t bodyRoom =
        kHeadingRoom + copyDetect.size() + email.size() + l.tableHead.size() +
        static_cast<std::size_t>(std::min(lines, kMostReservedLines)) * l.ItemLine(0, 1).size() +
        (esendInBody ? 2 * separator.size() + kEsendRoom : 0);
    doc.body.reserve(bodyRoom);
    TextBuilder body(doc.body);

    if (position == kBeginning) {
      addEsend(body);
      body.Add(kLineEnd), body.Add(separator), body.Add(kLineEnd);
    }

    // Heading.
    if (const std::string* name = l.docTypes.Name(code)) body.Add(*name);
    body.Add(' ');
    body.Add(copyDetect);
    body.Add(kLineEnd);
    body.Add(state_.series);
    AddNumberTimeStore(body, docNumberText.Text(), Timestamp(clock_.Now()), storeNumber);
    if (form_.Checked(Control::COPIES)) body.Add(" #copy#");
    body.Add("\r\n\r\n");  // the end of the second line and an empty third line

    // Customer block.
    body.Add(l.customerBlocks[customerIndex]);
    if (!email.empty()) {
      body.Add(" Email: ");
      body.Add(email);
    }

    if (position == kMiddle) {
      body.Add(kLineEnd);
      body.Add(separator), body.Add(kLineEnd);
      addEsend(body);
      body.Add(kLineEnd), body.Add(separator), body.Add(kLineEnd);
    }

    // Item table: items A and B make the amounts; further lines are printed only.
    body.Add(position == kMiddle ? l.tableHead : l.lineEndAndTableHead);
    body.Add(l.ItemLine(a, qA));
    if (lines >= 2) body.Add(l.ItemLine(b, qB));
    body.Flush();
    // Further lines go straight on, into the room made for them.
    for (std::int32_t i = 2; i < lines; ++i) {
      const std::int32_t item = random_(kItemCount);
      const int q = random_(kMaxQuantity) + 1;
      doc.body += l.ItemLine(item, q);
    }

    // The totals: the amounts written into the block made once, right-aligned in its blanks,
    // or, when one is wider than its columns, the block line by line.
    if (std::all_of(amountTexts.begin(), amountTexts.end(),
                    [](const AmountText& t) { return t.size <= kAmountWidth; })) {
      doc.totals = l.totalsBlock;
      for (std::size_t k = 0; k < 3; ++k)
        std::memcpy(doc.totals.data() + l.amountAt[k], amountTexts[k].Column(), kAmountWidth);
    } else {
      doc.totals.clear();
      TextBuilder totals(doc.totals);
      totals.Add(l.totalsRule);
      AddTotalLine(totals, l.netLabel, amountTexts[0].Text());
      AddTotalLine(totals, l.vatTotalLabel, amountTexts[1].Text());
      AddTotalLine(totals, l.totalLabel, amountTexts[2].Text());
      totals.Flush();
    }

    if (position == kEnd) {
      doc.tail.reserve(separator.size() + kLineEnd.size() + kEsendRoom);
      TextBuilder tail(doc.tail);
      tail.Add(separator), tail.Add(kLineEnd);
      addEsend(tail);
      tail.Flush();
    }
  } catch (const std::bad_alloc&) {
    std::string message = "Not enough memory for a document of ";
    AppendInt(message, lines);
    message += " item lines";
    throw HalyardError(message);
  }
}

}  // namespace halyard
