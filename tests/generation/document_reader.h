#pragma once
// Reads a composed document back: its lines, its item table and its totals, so tests can speak
// of "line 9" or "the item lines" as a tester reading the printout would.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "output/document.h"
#include "support/cp1253.h"

namespace halyard::test {

inline std::string TextOf(const cPRDOC& doc) {
  return doc.body + doc.totals + doc.tail;
}

// The lines of a text split at every CR LF; a last line without a line end is kept, an empty
// remainder after the last line end is not a line.
inline std::vector<std::string> LinesOf(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string_view::npos;
       start = end + 2) {
    lines.emplace_back(text.substr(start, end - start));
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

inline bool IsRule(std::string_view line) {
  return !line.empty() && line.find_first_not_of('-') == std::string_view::npos;
}

inline const std::string& ColumnTitles() {
  static const std::string kTitles =
      Utf8ToCp1253("ΚΩΔ    ΠΕΡΙΓΡΑΦΗ                  ΠΟΣΟΤΗΤΑ   ΤΙΜΗ     ΑΞΙΑ");
  return kTitles;
}

// One printed item line, "%-6s %-29s %4d %7.2lf %8.2lf".
struct ItemLine {
  std::string code;
  int quantity = 0;
  std::string price, amount;  // as printed, blanks removed
};

inline std::string Trimmed(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

inline ItemLine ReadItemLine(std::string_view line) {
  ItemLine item;
  item.code = Trimmed(line.substr(0, 6));
  item.quantity = std::stoi(std::string(line.substr(37, 4)));
  item.price = Trimmed(line.substr(42, 7));
  item.amount = Trimmed(line.substr(50, 8));
  return item;
}

// The item table and the totals block found in a document's lines.
struct Table {
  std::size_t titlesLine = 0;          // index of the column titles
  std::vector<std::string> itemLines;  // between the titles and the totals rule
  std::size_t totalsRuleLine = 0;
  std::vector<std::string> totalsLines;  // net value, VAT, total as printed
  bool found = false;
};

inline Table ReadTable(const std::vector<std::string>& lines) {
  Table t;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != ColumnTitles()) continue;
    t.titlesLine = i;
    std::size_t k = i + 1;
    for (; k < lines.size() && !IsRule(lines[k]); ++k) t.itemLines.push_back(lines[k]);
    if (k + 3 >= lines.size()) return t;
    t.totalsRuleLine = k;
    t.totalsLines.assign(lines.begin() + static_cast<std::ptrdiff_t>(k + 1),
                         lines.begin() + static_cast<std::ptrdiff_t>(k + 4));
    t.found = true;
    return t;
  }
  return t;
}

// The amount at the end of a totals line, blanks removed.
inline std::string AmountOf(std::string_view totalsLine) {
  return totalsLine.size() < 8 ? std::string() : Trimmed(totalsLine.substr(totalsLine.size() - 8));
}

}  // namespace halyard::test
