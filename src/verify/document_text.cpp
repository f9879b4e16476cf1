#include "verify/document_text.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "support/cp1253.h"
#include "support/text_format.h"

namespace halyard::verify {
namespace {

// Whether two texts are the same once every run of blanks is taken as one blank.
bool SameCollapsed(std::string_view a, std::string_view b) {
  std::size_t i = 0, k = 0;
  while (i < a.size() && k < b.size()) {
    if (a[i] != b[k]) return false;
    const bool blank = a[i] == ' ';
    ++i, ++k;
    if (blank) {
      while (i < a.size() && a[i] == ' ') ++i;
      while (k < b.size() && b[k] == ' ') ++k;
    }
  }
  return i == a.size() && k == b.size();
}

bool IsTitles(std::string_view line) {
  const std::string& titles = ColumnTitles();
  return !line.empty() && line[0] == titles[0] && SameCollapsed(line, titles);
}

}  // namespace

std::size_t StoreMarkAt(std::string_view line) {
  const std::string& word = StoreWord();
  for (std::size_t at = line.find(word); at != std::string_view::npos;
       at = line.find(word, at + 1)) {
    if (at >= 2 && line.substr(at - 2, 2) == "  " && at + word.size() < line.size() &&
        line[at + word.size()] == ' ')
      return at - 2;
  }
  return std::string_view::npos;
}

const std::string& RuleText() {
  static const std::string text(kRuleWidth, '-');
  return text;
}
const std::string& ColumnTitles() {
  static const std::string text =
      Utf8ToCp1253("ΚΩΔ    ΠΕΡΙΓΡΑΦΗ                  ΠΟΣΟΤΗΤΑ   ΤΙΜΗ     ΑΞΙΑ");
  return text;
}
const std::string& NetLabel() {
  static const std::string text = Utf8ToCp1253("Καθαρη αξια");
  return text;
}
const std::string& VatLabel() {
  static const std::string text = Utf8ToCp1253("ΦΠΑ");
  return text;
}
const std::string& TotalLabel() {
  static const std::string text = Utf8ToCp1253("ΣΥΝΟΛΟ");
  return text;
}
const std::string& StoreWord() {
  static const std::string text = Utf8ToCp1253("ΚΑΤΑΣΤΗΜΑ");
  return text;
}
const std::string& VatNumberWord() {
  static const std::string text = Utf8ToCp1253("ΑΦΜ ");
  return text;
}
const std::string& TaxOfficeWord() {
  static const std::string text = Utf8ToCp1253("ΔΟΥ ");
  return text;
}

std::vector<std::string_view> SplitDocuments(std::string_view batchText) {
  std::vector<std::string_view> documents;
  if (batchText.empty()) return documents;
  std::size_t start = 0;
  for (std::size_t ff; (ff = batchText.find('\f', start)) != std::string_view::npos;
       start = ff + 1) {
    documents.push_back(batchText.substr(start, ff - start));
  }
  documents.push_back(batchText.substr(start));
  return documents;
}

std::vector<Line> SplitLines(std::string_view document) {
  std::vector<Line> lines;
  lines.reserve(document.size() / 40 + 1);
  std::size_t start = 0;
  for (std::size_t lf; (lf = document.find('\n', start)) != std::string_view::npos;
       start = lf + 1) {
    const bool cr = lf > start && document[lf - 1] == '\r';
    lines.push_back({document.substr(start, lf - start - (cr ? 1 : 0)), start,
                     cr ? LineEnd::kCrLf : LineEnd::kLf});
  }
  if (start < document.size()) lines.push_back({document.substr(start), start, LineEnd::kNone});
  return lines;
}

std::vector<std::string> LinesOf(std::string_view document) {
  std::vector<std::string> texts;
  for (const Line& line : SplitLines(document)) texts.emplace_back(line.text);
  return texts;
}

bool IsRule(std::string_view line) {
  return !line.empty() && line.find_first_not_of('-') == std::string_view::npos;
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::optional<std::int64_t> ParseCents(std::string_view text) {
  const bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  const std::size_t point = text.find('.');
  if (point == 0 || point == std::string_view::npos || text.size() - point != 3 || point > 15)
    return std::nullopt;
  std::int64_t cents = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i == point) continue;
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    cents = cents * 10 + (text[i] - '0');
  }
  return negative ? -cents : cents;
}

std::optional<std::int32_t> ParseInt32(std::string_view text) {
  if (text.empty() || text.starts_with('+')) return std::nullopt;
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

namespace {

// Cents as "%.2lf" prints them, written backwards to end at `end`; where they begin.
char* CentsBefore(char* end, std::int64_t cents) {
  std::uint64_t magnitude =
      cents < 0 ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
  char* p = end;
  *--p = static_cast<char>('0' + magnitude % 10);
  *--p = static_cast<char>('0' + magnitude / 10 % 10);
  *--p = '.';
  magnitude /= 100;
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  if (cents < 0) *--p = '-';
  return p;
}

}  // namespace

void AppendCents(std::string& out, std::int64_t cents) {
  char digits[24];
  const char* p = CentsBefore(digits + sizeof digits, cents);
  out.append(p, static_cast<std::size_t>(digits + sizeof digits - p));
}

std::string CentsText(std::int64_t cents) {
  std::string text;
  AppendCents(text, cents);
  return text;
}

std::optional<ItemLine> ReadItemLine(std::string_view line) {
  // The last three words are the numbers; the first is the code, the rest the description.
  std::string_view words[3];
  std::string_view rest = Trimmed(line);
  for (int k = 2; k >= 0; --k) {
    const std::size_t blank = rest.rfind(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    words[k] = rest.substr(blank + 1);
    rest = Trimmed(rest.substr(0, blank));
  }
  ItemLine item;
  const std::size_t blank = rest.find(' ');
  if (rest.empty()) return std::nullopt;
  item.code = rest.substr(0, blank);
  item.description =
      blank == std::string_view::npos ? std::string_view() : Trimmed(rest.substr(blank));
  const auto quantity = ParseInt32(words[0]);
  const auto price = ParseCents(words[1]);
  const auto amount = ParseCents(words[2]);
  if (!quantity || !price || !amount) return std::nullopt;
  item.quantity = *quantity;
  item.priceCents = *price;
  item.amountCents = *amount;
  return item;
}

namespace {

// The text of a line in the layout's columns, written straight into the room kept for it.
class ColumnsWriter {
 public:
  ColumnsWriter(std::string& out, std::size_t most) : out_(out), start_(out.size()) {
    out_.resize(start_ + most);
    at_ = out_.data() + start_;
  }
  ~ColumnsWriter() { out_.resize(static_cast<std::size_t>(at_ - out_.data())); }

  void Blank() { *at_++ = ' '; }
  // "%-*s": the text, blanks after it to `width`.
  void Left(std::string_view text, std::size_t width) {
    if (!text.empty()) std::memcpy(at_, text.data(), text.size());  // an empty one may be null
    at_ += text.size();
    if (text.size() < width) Blanks(width - text.size());
  }
  // "%*d" and "%*.2lf": blanks before the number to `width`, never cut.
  void Int(std::int64_t value, std::size_t width) {
    char digits[kMostIntBytes];
    Right(digits, PutInt(digits, value), width);
  }
  void Cents(std::int64_t cents, std::size_t width) {
    char digits[24];
    Right(CentsBefore(digits + sizeof digits, cents), digits + sizeof digits, width);
  }

 private:
  void Blanks(std::size_t count) {
    std::memset(at_, ' ', count);
    at_ += count;
  }
  void Right(const char* begin, const char* end, std::size_t width) {
    const auto length = static_cast<std::size_t>(end - begin);
    if (length < width) Blanks(width - length);
    std::memcpy(at_, begin, length);
    at_ += length;
  }

  std::string& out_;
  std::size_t start_;
  char* at_;
};

// The most bytes a number takes in a line: an integer, or cents with their point.
constexpr std::size_t kMostNumber = 24;

}  // namespace

void AppendItemLineText(std::string& out, const ItemLine& item) {
  ColumnsWriter line(
      out, item.code.size() + item.description.size() + 6 + 29 + 4 + 7 + 8 + 3 * kMostNumber + 4);
  line.Left(item.code, 6);
  line.Blank();
  line.Left(item.description, 29);
  line.Blank();
  line.Int(item.quantity, 4);
  line.Blank();
  line.Cents(item.priceCents, 7);
  line.Blank();
  line.Cents(item.amountCents, 8);
}

std::string ItemLineText(const ItemLine& item) {
  std::string text;
  AppendItemLineText(text, item);
  return text;
}

void AppendTotalsLineText(std::string& out, std::string_view label, std::int64_t cents) {
  ColumnsWriter line(out, label.size() + kTotalsLabelWidth + 8 + kMostNumber);
  line.Left(label, kTotalsLabelWidth);
  line.Cents(cents, 8);
}

std::string TotalsLineText(std::string_view label, std::int64_t cents) {
  std::string text;
  AppendTotalsLineText(text, label, cents);
  return text;
}

std::string_view LastWord(std::string_view line) {
  line = Trimmed(line);
  const std::size_t blank = line.rfind(' ');
  return blank == std::string_view::npos ? line : line.substr(blank + 1);
}

DocumentParts FindParts(std::string_view document) {
  DocumentParts p;
  p.lines = SplitLines(document);
  const auto& lines = p.lines;
  const std::size_t n = lines.size();
  constexpr std::size_t npos = DocumentParts::npos;

  for (std::size_t i = 0; i < n; ++i) {
    if (!IsTitles(lines[i].text)) continue;
    p.titles = i;
    if (i > 0 && IsRule(lines[i - 1].text)) p.tableRule = i - 1;
    for (std::size_t k = i + 1; k < n; ++k) {
      if (IsRule(lines[k].text)) {
        if (k + 3 < n) p.totalsRule = k;
        break;
      }
    }
    break;
  }

  const std::size_t headingEnd =
      p.tableRule != npos ? p.tableRule : (p.titles != npos ? p.titles : n);
  for (std::size_t i = 1; i < headingEnd; ++i) {
    if (StoreMarkAt(lines[i].text) != std::string_view::npos) {
      p.heading = i - 1;
      break;
    }
  }
  if (p.heading != npos) {
    for (std::size_t i = p.heading + 2; i < headingEnd; ++i) {
      if (lines[i].text.starts_with(TaxOfficeWord())) {
        p.taxOffice = i;
        break;
      }
    }
  }

  if (p.heading != npos && p.heading > 0) {
    p.beginning.found = true;
    p.beginning.AddSeparator(p.heading - 1);
    p.beginning.first = 0;
    p.beginning.last = p.heading - 1;
  }
  if (p.taxOffice != npos && p.tableRule != npos && p.tableRule > p.taxOffice + 1) {
    auto& m = p.middle;
    m.found = true;
    m.AddSeparator(p.taxOffice + 1);
    if (p.tableRule > p.taxOffice + 2) m.AddSeparator(p.tableRule - 1);
    m.first = p.taxOffice + 2;
    m.last = std::max(m.first, p.tableRule - 1);
  }
  if (p.HasTable() && p.AfterTotals() < n) {
    p.end.found = true;
    p.end.AddSeparator(p.AfterTotals());
    p.end.first = p.AfterTotals() + 1;
    p.end.last = n;
  }
  return p;
}

}  // namespace halyard::verify
