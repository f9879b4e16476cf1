#pragma once
// A Halyard document's text as a reader sees it: the documents of a batch text, their lines,
// the fixed texts and columns of the layout, and the item table and totals found in the lines.
// The composer's tests read their documents back through it as well.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace halyard::verify {

// Columns of the layout.
inline constexpr std::size_t kRuleWidth = 59;         // the two rules of hyphens
inline constexpr std::size_t kTableWidth = 58;        // the titles, every item and totals line
inline constexpr std::size_t kTotalsLabelWidth = 50;  // the totals labels, filled with blanks
inline constexpr std::size_t kTaxOfficeWidth = 20;    // the tax office, filled with blanks

// The fixed texts, as Windows-1253 bytes.
const std::string& RuleText();       // 59 hyphens
const std::string& ColumnTitles();   // "ΚΩΔ    ΠΕΡΙΓΡΑΦΗ    ...    ΑΞΙΑ"
const std::string& NetLabel();       // "Καθαρη αξια"
const std::string& VatLabel();       // "ΦΠΑ"
const std::string& TotalLabel();     // "ΣΥΝΟΛΟ"
const std::string& StoreWord();      // "ΚΑΤΑΣΤΗΜΑ"
const std::string& VatNumberWord();  // "ΑΦΜ "
const std::string& TaxOfficeWord();  // "ΔΟΥ "
inline constexpr std::string_view kCopyMark = " #copy#";
inline constexpr std::string_view kEmailWord = " Email: ";
inline constexpr std::string_view kDefaultSeparator = "~~~ESEND~~~";

// The documents of a batch text, split at every form feed. An empty text holds none.
std::vector<std::string_view> SplitDocuments(std::string_view batchText);

enum class LineEnd { kCrLf, kLf, kNone };

// One line: its text without the line end, where it starts in the document, how it ends.
struct Line {
  std::string_view text;
  std::size_t offset = 0;
  LineEnd end = LineEnd::kNone;
};

// The lines of a document, split at every line feed (a carriage return before it is part of
// the line end); a last line without a line end is a line, an empty rest after the last line
// end is not.
std::vector<Line> SplitLines(std::string_view document);

// The same, the texts alone.
std::vector<std::string> LinesOf(std::string_view document);

bool IsRule(std::string_view line);  // hyphens only, at least one
std::string_view Trimmed(std::string_view text);

// An amount printed with two decimals ("-12.30", "0.05") in cents; nothing for any other text.
std::optional<std::int64_t> ParseCents(std::string_view text);
// A signed decimal integer of 32 bits and nothing else; nothing for any other text.
std::optional<std::int32_t> ParseInt32(std::string_view text);
// Cents as "%.2lf" prints them.
std::string CentsText(std::int64_t cents);
void AppendCents(std::string& out, std::int64_t cents);

// One item line read by its blank-separated words, whatever its columns: code, description,
// quantity, unit price and amount.
struct ItemLine {
  std::string_view code, description;
  std::int32_t quantity = 0;
  std::int64_t priceCents = 0, amountCents = 0;
};
std::optional<ItemLine> ReadItemLine(std::string_view line);

// The line an item line's values make in the layout's columns: "%-6s %-29s %4d %7.2lf %8.2lf".
std::string ItemLineText(const ItemLine& item);
void AppendItemLineText(std::string& out, const ItemLine& item);
// A totals line: the label filled to 50 columns and the amount right-aligned in 8.
std::string TotalsLineText(std::string_view label, std::int64_t cents);
void AppendTotalsLineText(std::string& out, std::string_view label, std::int64_t cents);

// The amount at the end of a totals line: its last word.
std::string_view LastWord(std::string_view line);

// Where "  ΚΑΤΑΣΤΗΜΑ " of the heading's second line stands in a line; npos when it does not.
std::size_t StoreMarkAt(std::string_view line);

// Where the parts of a document stand among its lines; npos for a part not found.
struct DocumentParts {
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  std::vector<Line> lines;
  std::size_t heading = npos;    // the heading's first line (type name and keyword)
  std::size_t taxOffice = npos;  // the customer block's last line ("ΔΟΥ ...")
  std::size_t tableRule = npos;  // the rule before the column titles
  std::size_t titles = npos;
  std::size_t totalsRule = npos;  // the item lines stand between the titles and this rule
  // The ESEND lines found between separator lines: at the beginning, in the middle, at the end.
  struct EsendLines {
    bool found = false;
    std::size_t first = 0, last = 0;  // the ESEND line's lines [first, last)
    // The separator lines: one at the beginning and at the end, one or two in the middle.
    std::array<std::size_t, 2> separatorAt{};
    std::size_t separatorCount = 0;
    std::span<const std::size_t> Separators() const { return {separatorAt.data(), separatorCount}; }
    void AddSeparator(std::size_t line) { separatorAt[separatorCount++] = line; }
  };
  EsendLines beginning, middle, end;

  bool HasTable() const { return titles != npos && totalsRule != npos; }
  std::size_t FirstTotalsLine() const { return totalsRule + 1; }
  // The lines after the totals block, where the ESEND line stands at the end.
  std::size_t AfterTotals() const { return totalsRule + 4; }
};

// Finds the parts of a document's text. The heading is the line before the first line that
// holds "  ΚΑΤΑΣΤΗΜΑ "; the column titles are found whatever their blanks.
DocumentParts FindParts(std::string_view document);

}  // namespace halyard::verify
