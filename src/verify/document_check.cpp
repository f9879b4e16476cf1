#include "verify/document_check.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <bitset>
#include <vector>

#include "generation/tables.h"
#include "support/cp1253.h"
#include "verify/document_text.h"
#include "verify/esend_read.h"

namespace halyard::verify {
namespace {

constexpr std::size_t npos = DocumentParts::npos;
constexpr std::int32_t kLowestStore = 101, kHighestStore = 400;
constexpr std::int32_t kMaxQuantity = 20;
constexpr std::int32_t kSpecialCancelCode = 215;

std::string N(std::size_t lineIndex) {
  return std::to_string(lineIndex + 1);
}

// A document's text for a reason: UTF-8, quoted, long texts cut.
std::string Show(std::string_view cp1253) {
  constexpr std::size_t kLongest = 40;
  std::string shown = "\"" + Cp1253ToUtf8(cp1253.substr(0, kLongest));
  if (cp1253.size() > kLongest) shown += "...";
  return shown + "\"";
}

bool IsSeriesLetter(unsigned char byte) {
  // Capital alpha to omega of Windows-1253, the final sigma's place 0xD2 left out.
  return byte >= 0xC1 && byte <= 0xD9 && byte != 0xD2;
}

bool IsSeries(std::string_view text) {
  return text.size() == 2 && IsSeriesLetter(static_cast<unsigned char>(text[0])) &&
         IsSeriesLetter(static_cast<unsigned char>(text[1]));
}

bool IsDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int TwoDigits(std::string_view text, std::size_t at) {
  if (at + 2 > text.size() || !IsDigits(text.substr(at, 2))) return -1;
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

bool IsDate(int year, int month, int day) {
  if (year < 0 || month < 1 || day < 1) return false;
  return std::chrono::year_month_day{std::chrono::year{year},
                                     std::chrono::month{static_cast<unsigned>(month)},
                                     std::chrono::day{static_cast<unsigned>(day)}}
      .ok();
}

// "dd-mm-yyyy hh:mm:ss", a real date and time.
bool IsTimestamp(std::string_view t) {
  if (t.size() != 19 || t[2] != '-' || t[5] != '-' || t[10] != ' ' || t[13] != ':' || t[16] != ':')
    return false;
  const int century = TwoDigits(t, 6), year = TwoDigits(t, 8);
  if (century < 0 || year < 0) return false;
  const int hour = TwoDigits(t, 11), minute = TwoDigits(t, 14), second = TwoDigits(t, 17);
  return IsDate(century * 100 + year, TwoDigits(t, 3), TwoDigits(t, 0)) && hour >= 0 && hour < 24 &&
         minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

// "yyyymmdd", a real date.
bool IsDocDate(std::string_view t) {
  if (t.size() != 8 || !IsDigits(t)) return false;
  return IsDate(TwoDigits(t, 0) * 100 + TwoDigits(t, 2), TwoDigits(t, 4), TwoDigits(t, 6));
}

// Bytes that Windows-1253 leaves undefined.
const std::array<bool, 256>& UndefinedBytes() {
  static const auto table = [] {
    std::array<bool, 256> t{};
    for (int b = 0; b < 256; ++b) t[b] = Cp1253ToUnicode(static_cast<unsigned char>(b)) == 0xFFFD;
    return t;
  }();
  return table;
}

// Whether any byte is undefined. All of them but 0xD2 and 0xFF lie in 0x80 to 0xBF, bytes that
// documents seldom hold, so eight bytes at a time are tested for those three kinds at once, and
// only a word that has one is looked at byte by byte: this is the one pass over every byte.
bool HasUndefinedByte(std::string_view bytes) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
  auto hasByte = [](std::uint64_t word, std::uint64_t value) {
    const std::uint64_t x = word ^ (kOnes * value);
    return ((x - kOnes) & ~x & kHigh) != 0;
  };
  const auto& undefined = UndefinedBytes();
  auto anyIn = [&](std::string_view part) {
    for (const char c : part) {
      if (undefined[static_cast<unsigned char>(c)]) return true;
    }
    return false;
  };
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    const bool suspect = (word & ~(word << 1) & kHigh) != 0 || hasByte(word, 0xD2) ||
                         hasByte(word, 0xFF);  // 10xxxxxx, 0xD2, 0xFF
    if (suspect && anyIn(bytes.substr(i, 8))) return true;
  }
  return anyIn(bytes.substr(i));
}

const Customer* CustomerByVat(std::string_view vat) {
  for (const Customer& c : Customers()) {
    if (c.vatNumber == vat) return &c;
  }
  return nullptr;
}

const Item* ItemByCode(std::string_view code) {
  for (const Item& item : Items()) {
    if (item.code == code) return &item;
  }
  return nullptr;
}

std::int64_t PriceCents(const Item& item) {
  return static_cast<std::int64_t>(item.price * 100 + 0.5);
}

bool IsCurrency(std::string_view code) {
  // Every ISO 4217 code is three capital letters: one bit for each such text.
  static const std::bitset<26 * 26 * 26> codes = [] {
    std::bitset<26 * 26 * 26> bits;
    for (const Currency& c : Currencies())
      bits.set(static_cast<std::size_t>(((c.code[0] - 'A') * 26 + (c.code[1] - 'A')) * 26 +
                                        (c.code[2] - 'A')));
    return bits;
  }();
  if (code.size() != 3) return false;
  for (char c : code) {
    if (c < 'A' || c > 'Z') return false;
  }
  return codes.test(
      static_cast<std::size_t>(((code[0] - 'A') * 26 + (code[1] - 'A')) * 26 + (code[2] - 'A')));
}

bool IsFuelType(std::int32_t code) {
  for (const std::string& item : FuelTypeItems()) {
    const auto blank = item.find(' ');
    if (blank != std::string::npos && ParseInt32(std::string_view(item).substr(0, blank)) == code)
      return true;
  }
  return false;
}

// The document type whose name, followed by a blank, begins the line: the longest such name.
const DocType* TypeNamedIn(std::string_view line) {
  const DocType* found = nullptr;
  for (const DocType& t : DocTypeTable::Instance().Entries()) {
    if (line.size() > t.name.size() && line.starts_with(t.name) && line[t.name.size()] == ' ' &&
        (!found || t.name.size() > found->name.size()))
      found = &t;
  }
  return found;
}

// A decimal number read exactly: its digits without the mark, and how many stood after it.
struct Decimal {
  std::int64_t digits = 0;
  int scale = 0;
  // The value in units of 10^-wanted, when it has no more decimals than that.
  std::optional<std::int64_t> In(int wanted) const {
    if (scale > wanted) return std::nullopt;
    std::int64_t v = digits;
    for (int k = scale; k < wanted; ++k) v *= 10;
    return v;
  }
};

// A number with exactly `decimals` decimals after a full stop ("%.2lf", "%.3lf").
std::optional<Decimal> ReadFixed(std::string_view text, int decimals) {
  const std::size_t point = text.find('.');
  if (point == 0 || point == std::string_view::npos ||
      text.size() - point - 1 != static_cast<std::size_t>(decimals) ||
      !IsDigits(text.substr(0, point)) || !IsDigits(text.substr(point + 1)) || point > 15)
    return std::nullopt;
  Decimal d;
  for (char c : text) {
    if (c != '.') d.digits = d.digits * 10 + (c - '0');
  }
  d.scale = decimals;
  return d;
}

// The general number form: digits, and a decimal mark with digits that do not end in 0.
std::optional<Decimal> ReadGeneral(std::string_view text, std::optional<char> mark) {
  std::size_t point = std::string_view::npos;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') continue;
    const bool markHere = mark ? text[i] == *mark : (text[i] == '.' || text[i] == ',');
    if (!markHere || point != std::string_view::npos) return std::nullopt;
    point = i;
  }
  if (text.empty() || point == 0 || text.size() > 16) return std::nullopt;
  if (point != std::string_view::npos && (point + 1 == text.size() || text.back() == '0'))
    return std::nullopt;
  if (text.size() > 1 && text[0] == '0' && point != 1) return std::nullopt;
  Decimal d;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i != point) d.digits = d.digits * 10 + (text[i] - '0');
  }
  d.scale = point == std::string_view::npos ? 0 : static_cast<int>(text.size() - point - 1);
  return d;
}

// The printed parts that the ESEND line repeats, as far as they could be read.
struct Printed {
  std::optional<std::string_view> typeLine, series, vatNumber;
  std::optional<std::int32_t> number;
  std::optional<std::int64_t> net, vat, total;
};

class DocumentChecker {
 public:
  DocumentChecker(std::string_view doc, const VerifyOptions& options, FindingList& findings)
      : doc_(doc), options_(options), findings_(findings), parts_(FindParts(doc)) {}

  DocumentFacts Run() {
    CheckBytes();
    CheckLineEnds();
    if (parts_.heading == npos && !parts_.HasTable()) {
      findings_.Add(Rule::kNotHalyard,
                    "not a Halyard document: neither a heading nor an item table");
      return facts_;
    }
    facts_.halyard = true;
    CheckHeading();
    CheckCustomer();
    CheckTable();
    CheckEsend();
    if (printed_.typeLine && !typeChecked_ && !TypeNamedIn(*printed_.typeLine))
      Add(Rule::kHeading, "line " + N(parts_.heading) + " " + Show(*printed_.typeLine) +
                              " does not begin with a document type's name and a blank");
    return facts_;
  }

 private:
  const std::vector<Line>& lines() const { return parts_.lines; }
  void Add(Rule rule, std::string reason) { findings_.Add(rule, std::move(reason)); }

  void CheckBytes() {
    if (!HasUndefinedByte(doc_)) return;
    const auto& undefined = UndefinedBytes();
    std::size_t count = 0;
    for (const char c : doc_) count += undefined[static_cast<unsigned char>(c)];
    std::size_t first = 0;
    while (!undefined[static_cast<unsigned char>(doc_[first])]) ++first;
    std::size_t line = 0;
    while (line + 1 < lines().size() && lines()[line + 1].offset <= first) ++line;
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(doc_[first]));
    std::string reason = std::string("byte ") + hex + " at line " + N(line) + " column " +
                         std::to_string(first - lines()[line].offset + 1) +
                         " is not a Windows-1253 character";
    if (count > 1) reason += ", nor are " + std::to_string(count - 1) + " more such bytes";
    Add(Rule::kUndefinedByte, reason);
  }

  void CheckLineEnds() {
    for (std::size_t i = 0; i < lines().size(); ++i) {
      const Line& line = lines()[i];
      if (line.end == LineEnd::kLf) Add(Rule::kLineEnd, "line " + N(i) + " ends with LF alone");
      if (line.text.find('\r') != std::string_view::npos)
        Add(Rule::kLineEnd, "line " + N(i) + " holds a CR without LF");
    }
  }

  void CheckHeading() {
    const std::size_t h = parts_.heading;
    if (h == npos) {
      Add(Rule::kLayout, "no heading (the line with \"ΚΑΤΑΣΤΗΜΑ\") before the item table");
      return;
    }
    printed_.typeLine = lines()[h].text;
    const std::string_view second = lines()[h + 1].text;
    // "SS  N   dd-mm-yyyy hh:mm:ss  ΚΑΤΑΣΤΗΜΑ S", then " #copy#" when copies are marked.
    const std::size_t storeAt = StoreMarkAt(second);
    const std::size_t storeMarkSize = StoreWord().size() + 3;
    const std::string_view left = second.substr(0, storeAt);
    std::string_view store = second.substr(storeAt + storeMarkSize);
    if (store.ends_with(kCopyMark)) store.remove_suffix(kCopyMark.size());
    const std::size_t numberEnd = left.size() >= 22 ? left.size() - 22 : 0;
    const bool form =
        left.size() > 26 && left.substr(2, 2) == "  " && left.substr(numberEnd, 3) == "   ";
    if (!form) {
      Add(Rule::kHeading, "line " + N(h + 1) + " " + Show(second) +
                              " is not \"SS  N   dd-mm-yyyy hh:mm:ss  ΚΑΤΑΣΤΗΜΑ S\"");
    } else {
      const std::string_view series = left.substr(0, 2);
      const std::string_view number = left.substr(4, numberEnd - 4);
      const std::string_view time = left.substr(numberEnd + 3);
      if (IsSeries(series)) {
        printed_.series = series;
        facts_.series = std::string(series);
      } else {
        Add(Rule::kHeading, "series " + Show(series) + " is not two capital Greek letters");
      }
      if (const auto n = ParseInt32(number)) {
        printed_.number = facts_.number = *n;
      } else {
        Add(Rule::kHeading, "document number " + Show(number) + " is not a whole number");
      }
      if (!IsTimestamp(time))
        Add(Rule::kHeading, "date and time " + Show(time) + " is not dd-mm-yyyy hh:mm:ss");
    }
    const auto storeNumber = ParseInt32(store);
    if (storeNumber && *storeNumber >= kLowestStore && *storeNumber <= kHighestStore) {
      facts_.store = *storeNumber;
    } else if (form) {
      Add(Rule::kHeading, "store number " + Show(store) + " is not 101 to 400");
    }
    if (h + 2 < lines().size() && !lines()[h + 2].text.empty())
      Add(Rule::kLayout, "line " + N(h + 2) + " is not empty");
  }

  void CheckCustomer() {
    const std::size_t h = parts_.heading;
    if (h == npos) return;
    if (parts_.taxOffice == npos || parts_.taxOffice != h + 8) {
      Add(Rule::kLayout, "the customer block is not lines " + N(h + 3) + " to " + N(h + 8) +
                             ", ending with \"ΔΟΥ\"");
      return;
    }
    const std::string_view vatLine = lines()[h + 7].text;
    if (!vatLine.starts_with(VatNumberWord())) {
      Add(Rule::kLayout, "line " + N(h + 7) + " does not begin with \"ΑΦΜ \"");
      return;
    }
    const std::string_view vat = vatLine.substr(VatNumberWord().size());
    printed_.vatNumber = vat;
    const Customer* c = CustomerByVat(vat);
    if (!c) {
      Add(Rule::kCustomer, "VAT number " + Show(vat) + " is none of the sample customers'");
      return;
    }
    const std::string* expected[] = {&c->name, &c->activity, &c->street, &c->postcodeTown};
    for (std::size_t k = 0; k < 4; ++k) {
      if (lines()[h + 3 + k].text != *expected[k])
        Add(Rule::kCustomer, "line " + N(h + 3 + k) + " " + Show(lines()[h + 3 + k].text) +
                                 " is not customer " + c->vatNumber + "'s " + Show(*expected[k]));
    }
    // "ΔΟΥ " and the tax office filled to 20 columns, then " Email: " and the address if any.
    const std::string_view taxLine = lines()[h + 8].text;
    std::string field = TaxOfficeWord() + c->taxOffice;
    if (c->taxOffice.size() < kTaxOfficeWidth)
      field.append(kTaxOfficeWidth - c->taxOffice.size(), ' ');
    const std::string_view rest =
        taxLine.starts_with(field) ? taxLine.substr(field.size()) : std::string_view();
    if (!taxLine.starts_with(field)) {
      const bool sameWords = Trimmed(taxLine).starts_with(Trimmed(TaxOfficeWord() + c->taxOffice));
      Add(sameWords ? Rule::kLineWidth : Rule::kCustomer,
          "line " + N(h + 8) + " is not \"ΔΟΥ \" and customer " + c->vatNumber +
              "'s tax office filled to 20 columns");
    } else if (!rest.empty() &&
               (!rest.starts_with(kEmailWord) || rest.size() == kEmailWord.size())) {
      Add(Rule::kLineWidth, "line " + N(h + 8) + " has " + Show(rest) +
                                " after the tax office, not \" Email: \" and an address");
    }
  }

  void CheckTable() {
    if (parts_.titles == npos) {
      Add(Rule::kLayout, "no column titles (\"ΚΩΔ    ΠΕΡΙΓΡΑΦΗ ...\")");
      return;
    }
    const std::size_t titles = parts_.titles;
    if (parts_.tableRule == npos) {
      Add(Rule::kLayout, "no rule before the column titles on line " + N(titles));
    } else if (lines()[parts_.tableRule].text.size() != kRuleWidth) {
      Add(Rule::kLineWidth, RuleWidthReason(parts_.tableRule));
    }
    if (lines()[titles].text != ColumnTitles())
      Add(Rule::kLineWidth, "line " + N(titles) + ": the column titles are not in their columns");
    if (parts_.totalsRule == npos) {
      Add(Rule::kLayout, "no rule and three totals lines after the item lines");
      return;
    }
    if (lines()[parts_.totalsRule].text.size() != kRuleWidth)
      Add(Rule::kLineWidth, RuleWidthReason(parts_.totalsRule));

    std::vector<std::optional<ItemLine>> items;
    items.reserve(parts_.totalsRule - titles);
    for (std::size_t i = titles + 1; i < parts_.totalsRule; ++i) items.push_back(CheckItem(i));
    if (items.empty()) Add(Rule::kLayout, "no item line after the column titles");

    const std::string* labels[] = {&NetLabel(), &VatLabel(), &TotalLabel()};
    std::optional<std::int64_t>* amounts[] = {&printed_.net, &printed_.vat, &printed_.total};
    for (std::size_t k = 0; k < 3; ++k) {
      const std::size_t i = parts_.FirstTotalsLine() + k;
      const std::string_view line = lines()[i].text;
      const auto cents = ParseCents(LastWord(line));
      if (!line.starts_with(*labels[k]) || !cents) {
        Add(Rule::kLayout,
            "line " + N(i) + " " + Show(line) + " is not " + Show(*labels[k]) + " and an amount");
        continue;
      }
      *amounts[k] = *cents;
      scratch_.clear();
      AppendTotalsLineText(scratch_, *labels[k], *cents);
      if (scratch_ != line) Add(Rule::kLineWidth, WidthReason(i));
    }
    CheckArithmetic(items);
  }

  std::string RuleWidthReason(std::size_t i) const {
    return "line " + N(i) + ": the rule is " + std::to_string(lines()[i].text.size()) +
           " hyphens, not 59";
  }
  std::string WidthReason(std::size_t i) const {
    const std::size_t width = lines()[i].text.size();
    if (width != kTableWidth)
      return "line " + N(i) + " is " + std::to_string(width) + " columns wide, not 58";
    return "line " + N(i) + " is not in the layout's columns";
  }

  std::optional<ItemLine> CheckItem(std::size_t i) {
    const std::string_view line = lines()[i].text;
    const auto item = ReadItemLine(line);
    if (!item) {
      Add(Rule::kItem, "line " + N(i) + " " + Show(line) +
                           " is not an item line (code, description, quantity, price, amount)");
      return std::nullopt;
    }
    scratch_.clear();
    AppendItemLineText(scratch_, *item);
    if (scratch_ != line) Add(Rule::kLineWidth, WidthReason(i));
    const Item* known = ItemByCode(item->code);
    if (!known) {
      Add(Rule::kItem,
          "line " + N(i) + ": item code " + Show(item->code) + " is not in the item table");
    } else if (item->description != known->description || item->priceCents != PriceCents(*known)) {
      Add(Rule::kItem, "line " + N(i) + ": item " + known->code + " is " +
                           Show(known->description) + " at " + CentsText(PriceCents(*known)));
    }
    if (item->quantity < 1 || item->quantity > kMaxQuantity)
      Add(Rule::kItem,
          "line " + N(i) + ": quantity " + std::to_string(item->quantity) + " is not 1 to 20");
    const std::int64_t amount = item->quantity * item->priceCents;
    if (amount != item->amountCents)
      Add(Rule::kItemAmount, "line " + N(i) + ": " + std::to_string(item->quantity) + " x " +
                                 CentsText(item->priceCents) + " is " + CentsText(amount) +
                                 ", not " + CentsText(item->amountCents));
    return item;
  }

  void CheckArithmetic(const std::vector<std::optional<ItemLine>>& items) {
    if (!printed_.net) return;
    const std::int64_t net = *printed_.net;
    if (items.size() >= 2 && items[0] && items[1]) {
      const std::int64_t sum = items[0]->amountCents + items[1]->amountCents;
      if (sum != net)
        Add(Rule::kNet,
            "net value " + CentsText(net) + " is not the first two amounts' sum " + CentsText(sum));
    } else if (items.size() == 1 && items[0]) {
      // One printed line: the second item that makes the net value is not shown, but it is
      // another item of the table, 1 to 20 of it.
      const std::int64_t rest = net - items[0]->amountCents;
      bool possible = false;
      for (const Item& other : Items()) {
        if (other.code == items[0]->code) continue;
        const std::int64_t price = PriceCents(other);
        possible = possible || (rest > 0 && rest % price == 0 && rest / price <= kMaxQuantity);
      }
      if (!possible)
        Add(Rule::kNet, "net value " + CentsText(net) + " less the amount " +
                            CentsText(items[0]->amountCents) +
                            " is no other item's amount for 1 to 20");
    }
    if (printed_.vat && *printed_.vat != VatOf(net))
      Add(Rule::kVat, "VAT " + CentsText(*printed_.vat) + " is not 23% of " + CentsText(net) +
                          ", " + CentsText(VatOf(net)));
    if (printed_.vat && printed_.total && *printed_.total != net + *printed_.vat)
      Add(Rule::kTotal, "total " + CentsText(*printed_.total) + " is not " + CentsText(net) +
                            " + " + CentsText(*printed_.vat));
  }

  // Where the ESEND line stands, its separator lines, its line ends, and what it says.
  void CheckEsend() {
    using Place = DocumentParts::EsendLines;
    const Place* places[] = {&parts_.beginning, &parts_.middle, &parts_.end};
    static const char* const kPlaceNames[] = {"at the beginning", "in the middle", "at the end",
                                              "nowhere"};
    int found = -1, count = 0;
    for (int k = 0; k < 3; ++k) {
      if (!places[k]->found) continue;
      ++count;
      if (found < 0 || (options_.position && *options_.position == k)) found = k;
    }
    if (options_.position) {
      const int wanted = *options_.position;
      const bool there = wanted >= 0 && wanted < 3 && places[wanted]->found;
      if (wanted >= 0 && wanted < 3 && !there)
        Add(Rule::kEsendPlace, std::string("no ESEND line ") + kPlaceNames[wanted] +
                                   (found >= 0 ? std::string(", one ") + kPlaceNames[found] : ""));
      else if (wanted >= 3 && found >= 0)
        Add(Rule::kEsendPlace,
            std::string("an ESEND line ") + kPlaceNames[found] + ", where none was asked for");
    }
    if (count > 1) Add(Rule::kEsendPlace, "ESEND lines in more than one place");
    CheckLastLineEnd(found == 2 && places[2]->last > places[2]->first);
    if (found < 0) return;

    const Place& place = *places[found];
    std::size_t expectedSeparators = found == 1 ? 2 : 1;
    if (place.separators.size() != expectedSeparators ||
        (found != 2 && place.last <= place.first)) {
      Add(Rule::kEsendPlace, std::string("the ESEND line ") + kPlaceNames[found] +
                                 " does not stand between its separator lines");
      return;
    }
    std::string_view separator = options_.separator ? std::string_view(*options_.separator)
                                                    : lines()[place.separators[0]].text;
    for (std::size_t s : place.separators) {
      if (lines()[s].text != separator)
        Add(Rule::kEsendPlace,
            "separator line " + N(s) + " " + Show(lines()[s].text) + " is not " + Show(separator));
    }
    std::string text;
    for (std::size_t i = place.first; i < place.last; ++i) {
      if (i > place.first) text += "\r\n";
      text += lines()[i].text;
    }
    CheckEsendText(text, place.first);
  }

  // The document ends with its ESEND line and no line end when that line closes it, else with
  // the line end of its last line.
  void CheckLastLineEnd(bool esendCloses) {
    if (lines().empty()) return;
    const LineEnd end = lines().back().end;
    if (esendCloses && end != LineEnd::kNone)
      Add(Rule::kLineEnd, "a line end follows the ESEND line that closes the document");
    if (!esendCloses && end == LineEnd::kNone)
      Add(Rule::kLineEnd, "the last line " + N(lines().size() - 1) + " has no line end");
  }

  void CheckEsendText(const std::string& text, std::size_t firstLine) {
    const std::string where = "the ESEND line (line " + N(firstLine) + ")";
    if (text.empty()) {
      if (options_.layout && *options_.layout != kNoLayout)
        Add(Rule::kEsendLayout, where + " is empty");
      return;
    }
    if (options_.layout && *options_.layout == kNoLayout) {
      Add(Rule::kEsendLayout, where + " is not empty");
      return;
    }
    const auto f = ReadEsend(text, options_.layout, findings_);
    if (!f) return;

    if (f->field[2] && printed_.vatNumber && *f->field[2] != *printed_.vatNumber)
      Add(Rule::kEsendVatNumber, "ESEND VAT number " + Show(*f->field[2]) + " is not the printed " +
                                     Show(*printed_.vatNumber));
    std::optional<std::int32_t> code;
    if (f->code) {
      code = ParseInt32(*f->code);
      if (!code || !DocTypeTable::Instance().Contains(*code)) {
        Add(Rule::kEsendField, "ESEND document type " + Show(*f->code) + " is not a type code");
        code.reset();
      } else if (printed_.typeLine) {
        typeChecked_ = true;
        const std::string& name = *DocTypeTable::Instance().Name(*code);
        if (!(printed_.typeLine->size() > name.size() && printed_.typeLine->starts_with(name) &&
              (*printed_.typeLine)[name.size()] == ' '))
          Add(Rule::kEsendType, "line " + N(parts_.heading) + " " + Show(*printed_.typeLine) +
                                    " does not begin with type " + std::to_string(*code) +
                                    "'s name " + Show(name));
      }
    }
    if (f->series && printed_.series && *f->series != *printed_.series)
      Add(Rule::kEsendSeries,
          "ESEND series " + Show(*f->series) + " is not the printed " + Show(*printed_.series));
    if (f->field[11]) {
      const auto number = ParseInt32(*f->field[11]);
      if (!number)
        Add(Rule::kEsendField,
            "ESEND document number " + Show(*f->field[11]) + " is not a whole number");
      else if (printed_.number && *number != *printed_.number)
        Add(Rule::kEsendNumber, "ESEND document number " + std::to_string(*number) +
                                    " is not the printed " + std::to_string(*printed_.number));
    }
    const int fields[] = {14, 19, 21};
    const char* names[] = {"net value", "VAT", "total"};
    const std::optional<std::int64_t>* printed[] = {&printed_.net, &printed_.vat, &printed_.total};
    for (std::size_t k = 0; k < 3; ++k) {
      const auto& value = f->field[static_cast<std::size_t>(fields[k])];
      if (!value) continue;
      const auto cents = Amount(*value, f->generalNumbers, 2);
      if (!cents) {
        Add(Rule::kEsendField, std::string("ESEND ") + names[k] + " " + Show(*value) + " is not " +
                                   (f->generalNumbers ? "a number in the general form"
                                                      : "a number with two decimals"));
      } else if (*printed[k] && *cents != **printed[k]) {
        Add(Rule::kEsendAmount, std::string("ESEND ") + names[k] + " " + Show(*value) +
                                    " is not the printed " + CentsText(**printed[k]));
      }
    }
    if (f->field[22] && !f->field[22]->empty() && !IsCurrency(*f->field[22]))
      Add(Rule::kEsendField, "ESEND currency " + Show(*f->field[22]) + " is no ISO 4217 code");
    CheckOptionalData(*f, code);
  }

  // An amount in the ESEND line, in units of 10^-decimals.
  std::optional<std::int64_t> Amount(std::string_view text, bool general, int decimals) const {
    const auto d = general ? ReadGeneral(text, options_.decimalMark) : ReadFixed(text, decimals);
    return d ? d->In(decimals) : std::nullopt;
  }

  void CheckOptionalData(const EsendFields& f, std::optional<std::int32_t> code) {
    if (f.withholding && printed_.total) {
      // 8 per cent of the total: with two decimals, or unrounded in the general form, where 0
      // stands for none.
      const std::int64_t total = *printed_.total;
      const bool general = f.generalNumbers && !f.complexForm;
      const auto value = Amount(*f.withholding, general, general ? 4 : 2);
      const bool right = value && (general ? (*value == 8 * total || *value == 0)
                                           : *value == (8 * total + 50) / 100);
      if (!right)
        Add(Rule::kEsendField, "ESEND withholding " + Show(*f.withholding) +
                                   " is not 8% of the total " + CentsText(total));
    }
    if (f.docDate && !IsDocDate(*f.docDate))
      Add(Rule::kEsendField, "ESEND document date " + Show(*f.docDate) + " is not yyyymmdd");
    if (f.fuelType.has_value() != f.fuelQuantity.has_value()) {
      Add(Rule::kEsendField, "ESEND line has a fuel type without quantity or the reverse");
    } else if (f.fuelType) {
      const auto type = ParseInt32(*f.fuelType);
      if (!type || !IsFuelType(*type))
        Add(Rule::kEsendField, "ESEND fuel type " + Show(*f.fuelType) + " is not a fuel code");
      const auto quantity = Amount(*f.fuelQuantity, f.generalNumbers && !f.complexForm, 3);
      if (!quantity || *quantity < 1000 || *quantity > 99999)
        Add(Rule::kEsendField,
            "ESEND fuel quantity " + Show(*f.fuelQuantity) + " is not 1.000 to 99.999");
    }
    if (f.stationLicence && (!f.fuelType || !IsDigits(*f.stationLicence)))
      Add(Rule::kEsendField,
          "ESEND station licence " + Show(*f.stationLicence) + " is not digits after a fuel type");
    CheckRelative(f, code);
  }

  void CheckRelative(const EsendFields& f, std::optional<std::int32_t> code) {
    const int given =
        f.relDocType.has_value() + f.relDocNumber.has_value() + f.relSeries.has_value();
    if (given != 0 && given != 3) {
      Add(Rule::kEsendField, "ESEND line has only part of the relative document");
      return;
    }
    if (!code) return;
    if (given == 0) {
      if (*code < 0)
        Add(Rule::kEsendField,
            "ESEND line of cancelling type " + std::to_string(*code) + " has no relative document");
      return;
    }
    const auto type = ParseInt32(*f.relDocType);
    if (*code != kSpecialCancelCode && *code >= 0) {
      Add(Rule::kEsendField,
          "ESEND line of type " + std::to_string(*code) + " has a relative document");
    } else if (!type || *type < 1 || (*code < 0 && *type != -*code)) {
      Add(Rule::kEsendField, "ESEND relative document type " + Show(*f.relDocType) +
                                 " does not fit type " + std::to_string(*code));
    }
    const auto number = ParseInt32(*f.relDocNumber);
    if (!number)
      Add(Rule::kEsendField,
          "ESEND relative document number " + Show(*f.relDocNumber) + " is not a whole number");
    else
      facts_.relDocNumber = *number;
    if (!IsSeries(*f.relSeries))
      Add(Rule::kEsendField,
          "ESEND relative series " + Show(*f.relSeries) + " is not two capital Greek letters");
    else
      facts_.relSeries = std::string(*f.relSeries);
  }

  std::string_view doc_;
  const VerifyOptions& options_;
  FindingList& findings_;
  DocumentParts parts_;
  Printed printed_;
  bool typeChecked_ = false;  // the type name was held against the ESEND line's code
  std::string scratch_;       // a line as the layout would have it
  DocumentFacts facts_;
};

}  // namespace

std::int64_t VatOf(std::int64_t netCents) {
  return (netCents * 23 + 50) / 100;
}

DocumentFacts CheckDocument(std::string_view document, const VerifyOptions& options,
                            FindingList& findings) {
  // A layout or position outside the lists stands for none, as on the form.
  VerifyOptions o = options;
  if (o.layout && (*o.layout < 0 || *o.layout > 3)) o.layout = kNoLayout;
  if (o.position && (*o.position < 0 || *o.position > 2)) o.position = 3;
  return DocumentChecker(document, o, findings).Run();
}

}  // namespace halyard::verify
