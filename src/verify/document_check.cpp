#include "verify/document_check.h"

#include <array>
#include <cstdio>
#include <vector>

#include "generation/tables.h"
#include "support/cp1253.h"
#include "verify/document_text.h"
#include "verify/esend_check.h"
#include "verify/esend_read.h"
#include "verify/values.h"

namespace halyard::verify {
namespace {

constexpr std::size_t npos = DocumentParts::npos;
constexpr std::int32_t kLowestStore = 101, kHighestStore = 400;
constexpr std::int32_t kMaxQuantity = 20;

// "ΔΟΥ " and the customer's tax office filled to 20 columns, as the customer block prints it.
const std::string& TaxOfficeField(const Customer& customer) {
  static const auto fields = [] {
    std::array<std::string, kCustomerCount> made;
    for (std::size_t k = 0; k < made.size(); ++k) {
      const std::string& office = Customers()[k].taxOffice;
      made[k] = TaxOfficeWord() + office;
      if (office.size() < kTaxOfficeWidth) made[k].append(kTaxOfficeWidth - office.size(), ' ');
    }
    return made;
  }();
  return fields[static_cast<std::size_t>(&customer - Customers().data())];
}

class DocumentChecker {
 public:
  DocumentChecker(std::string_view doc, const VerifyOptions& options, FindingList& findings)
      : doc_(doc),
        options_(options),
        findings_(findings),
        parts_(FindParts(doc)),
        faults_(FaultsIn(doc)) {}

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
    const DocType* named = printed_.typeLine ? TypeNamedIn(*printed_.typeLine) : nullptr;
    if (printed_.typeLine && !typeChecked_ && !named)
      Add(Rule::kHeading, "line " + LineNumber(parts_.heading) + " " + Quoted(*printed_.typeLine) +
                              " does not begin with a document type's name and a blank");
    // A keyword with a byte the code page leaves undefined is a finding of its own already.
    if (named && !HasUndefinedByte(*printed_.typeLine))
      facts_.copyKeyword = std::string(printed_.typeLine->substr(named->name.size() + 1));
    return facts_;
  }

 private:
  const std::vector<Line>& lines() const { return parts_.lines; }
  void Add(Rule rule, std::string reason) { findings_.Add(rule, std::move(reason)); }

  void CheckBytes() {
    if (!faults_.undefinedByte) return;
    const auto& undefined = UndefinedBytes();
    std::size_t count = 0;
    for (const char c : doc_) count += undefined[static_cast<unsigned char>(c)];
    std::size_t first = 0;
    while (!undefined[static_cast<unsigned char>(doc_[first])]) ++first;
    std::size_t line = 0;
    while (line + 1 < lines().size() && lines()[line + 1].offset <= first) ++line;
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(doc_[first]));
    std::string reason = std::string("byte ") + hex + " at line " + LineNumber(line) + " column " +
                         std::to_string(first - lines()[line].offset + 1) +
                         " is not a Windows-1253 character";
    if (count > 1) reason += ", nor are " + std::to_string(count - 1) + " more such bytes";
    Add(Rule::kUndefinedByte, reason);
  }

  void CheckLineEnds() {
    // A CR in a line's text is one without an LF after it: the lines are looked at one by one
    // only when the document holds one.
    const bool strayCr = faults_.crWithoutLf;
    for (std::size_t i = 0; i < lines().size(); ++i) {
      const Line& line = lines()[i];
      if (line.end == LineEnd::kLf)
        Add(Rule::kLineEnd, "line " + LineNumber(i) + " ends with LF alone");
      if (strayCr && line.text.find('\r') != std::string_view::npos)
        Add(Rule::kLineEnd, "line " + LineNumber(i) + " holds a CR without LF");
    }
  }

  void CheckHeading() {
    const std::size_t h = parts_.heading;
    if (h == npos) {
      Add(Rule::kLayout, "no heading (the line with \"ΚΑΤΑΣΤΗΜΑ\") before the item table");
      return;
    }
    printed_.typeLine = lines()[h].text;
    printed_.typeLineIndex = h;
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
      Add(Rule::kHeading, "line " + LineNumber(h + 1) + " " + Quoted(second) +
                              " is not \"SS  N   dd-mm-yyyy hh:mm:ss  ΚΑΤΑΣΤΗΜΑ S\"");
    } else {
      const std::string_view series = left.substr(0, 2);
      const std::string_view number = left.substr(4, numberEnd - 4);
      const std::string_view time = left.substr(numberEnd + 3);
      if (IsSeries(series)) {
        printed_.series = series;
        facts_.series = std::string(series);
      } else {
        Add(Rule::kHeading, "series " + Quoted(series) + " is not two capital Greek letters");
      }
      if (const auto n = ParseInt32(number)) {
        printed_.number = facts_.number = *n;
      } else {
        Add(Rule::kHeading, "document number " + Quoted(number) + " is not a whole number");
      }
      if (!IsTimestamp(time))
        Add(Rule::kHeading, "date and time " + Quoted(time) + " is not dd-mm-yyyy hh:mm:ss");
    }
    const auto storeNumber = ParseInt32(store);
    if (storeNumber && *storeNumber >= kLowestStore && *storeNumber <= kHighestStore) {
      facts_.store = *storeNumber;
    } else if (form) {
      Add(Rule::kHeading, "store number " + Quoted(store) + " is not 101 to 400");
    }
    if (h + 2 < lines().size() && !lines()[h + 2].text.empty())
      Add(Rule::kLayout, "line " + LineNumber(h + 2) + " is not empty");
  }

  void CheckCustomer() {
    const std::size_t h = parts_.heading;
    if (h == npos) return;
    if (parts_.taxOffice == npos || parts_.taxOffice != h + 8) {
      Add(Rule::kLayout, "the customer block is not lines " + LineNumber(h + 3) + " to " +
                             LineNumber(h + 8) + ", ending with \"ΔΟΥ\"");
      return;
    }
    const std::string_view vatLine = lines()[h + 7].text;
    if (!vatLine.starts_with(VatNumberWord())) {
      Add(Rule::kLayout, "line " + LineNumber(h + 7) + " does not begin with \"ΑΦΜ \"");
      return;
    }
    const std::string_view vat = vatLine.substr(VatNumberWord().size());
    printed_.vatNumber = vat;
    const Customer* c = CustomerByVat(vat);
    if (!c) {
      Add(Rule::kCustomer, "VAT number " + Quoted(vat) + " is none of the sample customers'");
      return;
    }
    const std::string* expected[] = {&c->name, &c->activity, &c->street, &c->postcodeTown};
    for (std::size_t k = 0; k < 4; ++k) {
      if (lines()[h + 3 + k].text != *expected[k])
        Add(Rule::kCustomer, "line " + LineNumber(h + 3 + k) + " " +
                                 Quoted(lines()[h + 3 + k].text) + " is not customer " +
                                 c->vatNumber + "'s " + Quoted(*expected[k]));
    }
    // "ΔΟΥ " and the tax office filled to 20 columns, then " Email: " and the address if any.
    const std::string_view taxLine = lines()[h + 8].text;
    const std::string& field = TaxOfficeField(*c);
    const std::string_view rest =
        taxLine.starts_with(field) ? taxLine.substr(field.size()) : std::string_view();
    if (!taxLine.starts_with(field)) {
      const bool sameWords = Trimmed(taxLine).starts_with(Trimmed(TaxOfficeWord() + c->taxOffice));
      Add(sameWords ? Rule::kLineWidth : Rule::kCustomer,
          "line " + LineNumber(h + 8) + " is not \"ΔΟΥ \" and customer " + c->vatNumber +
              "'s tax office filled to 20 columns");
    } else if (!rest.empty() &&
               (!rest.starts_with(kEmailWord) || rest.size() == kEmailWord.size())) {
      Add(Rule::kLineWidth, "line " + LineNumber(h + 8) + " has " + Quoted(rest) +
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
      Add(Rule::kLayout, "no rule before the column titles on line " + LineNumber(titles));
    } else if (lines()[parts_.tableRule].text.size() != kRuleWidth) {
      Add(Rule::kLineWidth, RuleWidthReason(parts_.tableRule));
    }
    if (lines()[titles].text != ColumnTitles())
      Add(Rule::kLineWidth,
          "line " + LineNumber(titles) + ": the column titles are not in their columns");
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
    facts_.itemLines = static_cast<int>(items.size());

    const std::string* labels[] = {&NetLabel(), &VatLabel(), &TotalLabel()};
    std::optional<std::int64_t>* amounts[] = {&printed_.net, &printed_.vat, &printed_.total};
    for (std::size_t k = 0; k < 3; ++k) {
      const std::size_t i = parts_.FirstTotalsLine() + k;
      const std::string_view line = lines()[i].text;
      const auto cents = ParseCents(LastWord(line));
      if (!line.starts_with(*labels[k]) || !cents) {
        Add(Rule::kLayout, "line " + LineNumber(i) + " " + Quoted(line) + " is not " +
                               Quoted(*labels[k]) + " and an amount");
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
    return "line " + LineNumber(i) + ": the rule is " + std::to_string(lines()[i].text.size()) +
           " hyphens, not 59";
  }
  std::string WidthReason(std::size_t i) const {
    const std::size_t width = lines()[i].text.size();
    if (width != kTableWidth)
      return "line " + LineNumber(i) + " is " + std::to_string(width) + " columns wide, not 58";
    return "line " + LineNumber(i) + " is not in the layout's columns";
  }

  std::optional<ItemLine> CheckItem(std::size_t i) {
    const std::string_view line = lines()[i].text;
    const auto item = ReadItemLine(line);
    if (!item) {
      Add(Rule::kItem, "line " + LineNumber(i) + " " + Quoted(line) +
                           " is not an item line (code, description, quantity, price, amount)");
      return std::nullopt;
    }
    scratch_.clear();
    AppendItemLineText(scratch_, *item);
    if (scratch_ != line) Add(Rule::kLineWidth, WidthReason(i));
    const Item* known = ItemByCode(item->code);
    if (!known) {
      Add(Rule::kItem, "line " + LineNumber(i) + ": item code " + Quoted(item->code) +
                           " is not in the item table");
    } else if (item->description != known->description || item->priceCents != PriceCents(*known)) {
      Add(Rule::kItem, "line " + LineNumber(i) + ": item " + known->code + " is " +
                           Quoted(known->description) + " at " + CentsText(PriceCents(*known)));
    }
    if (item->quantity < 1 || item->quantity > kMaxQuantity)
      Add(Rule::kItem, "line " + LineNumber(i) + ": quantity " + std::to_string(item->quantity) +
                           " is not 1 to 20");
    const std::int64_t amount = item->quantity * item->priceCents;
    if (amount != item->amountCents)
      Add(Rule::kItemAmount, "line " + LineNumber(i) + ": " + std::to_string(item->quantity) +
                                 " x " + CentsText(item->priceCents) + " is " + CentsText(amount) +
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
    const auto separators = place.Separators();
    if (separators.size() != expectedSeparators || (found != 2 && place.last <= place.first)) {
      Add(Rule::kEsendPlace, std::string("the ESEND line ") + kPlaceNames[found] +
                                 " does not stand between its separator lines");
      return;
    }
    std::string_view separator =
        options_.separator ? std::string_view(*options_.separator) : lines()[separators[0]].text;
    for (std::size_t s : separators) {
      if (lines()[s].text != separator)
        Add(Rule::kEsendPlace, "separator line " + LineNumber(s) + " " + Quoted(lines()[s].text) +
                                   " is not " + Quoted(separator));
    }
    // The line's lines joined by CR LF: as the document holds them when CR LF ends each.
    bool crLf = true;
    for (std::size_t i = place.first; i + 1 < place.last; ++i)
      crLf = crLf && lines()[i].end == LineEnd::kCrLf;
    if (crLf) {
      const std::size_t begin = place.last > place.first ? lines()[place.first].offset : 0;
      const std::size_t end = place.last > place.first ? lines()[place.last - 1].offset +
                                                             lines()[place.last - 1].text.size()
                                                       : 0;
      CheckEsendText(doc_.substr(begin, end - begin), place.first);
      return;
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
      Add(Rule::kLineEnd, "the last line " + LineNumber(lines().size() - 1) + " has no line end");
  }

  void CheckEsendText(std::string_view text, std::size_t firstLine) {
    const auto where = [firstLine] {
      return "the ESEND line (line " + LineNumber(firstLine) + ")";
    };
    if (text.empty()) {
      if (options_.layout && *options_.layout != kNoLayout)
        Add(Rule::kEsendLayout, where() + " is empty");
      return;
    }
    if (options_.layout && *options_.layout == kNoLayout) {
      Add(Rule::kEsendLayout, where() + " is not empty");
      return;
    }
    const auto f = ReadEsend(text, options_.layout, findings_,
                             {options_.issuerVat, options_.civilCard, options_.decimalMark});
    if (!f) return;
    typeChecked_ = CheckEsendFields(*f, printed_, options_, findings_, facts_);
    const auto keep = [](std::optional<std::string>& fact, std::optional<std::string_view> value) {
      if (value) fact = std::string(*value);
    };
    keep(facts_.issuerVat, f->field[esend_field::kIssuerVat]);
    keep(facts_.currency, f->field[esend_field::kCurrency]);
    keep(facts_.civilCard, f->civilCard);
    keep(facts_.docDate, f->docDate);
    keep(facts_.fuelType, f->fuelType);
    keep(facts_.stationLicence, f->stationLicence);
  }

  std::string_view doc_;
  const VerifyOptions& options_;
  FindingList& findings_;
  DocumentParts parts_;
  ByteFaults faults_;
  PrintedParts printed_;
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
