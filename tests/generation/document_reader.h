#pragma once
// Reads a composed document back through verify's reader: its lines, its item table and its
// totals, so tests can speak of "line 9" or "the item lines" as a tester reading the printout
// would.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "output/document.h"
#include "verify/document_text.h"

namespace halyard::test {

inline std::string TextOf(const cPRDOC& doc) {
  return doc.body + doc.totals + doc.tail;
}

// The lines and fixed texts as verify reads them.
using verify::ColumnTitles;
using verify::IsRule;
using verify::LinesOf;

// One printed item line, "%-6s %-29s %4d %7.2lf %8.2lf".
struct ItemLine {
  std::string code;
  int quantity = 0;
  std::string price, amount;  // as printed, blanks removed
};

inline std::string Trimmed(std::string_view s) {
  return std::string(verify::Trimmed(s));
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
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  const verify::DocumentParts parts = verify::FindParts(text);
  Table t;
  if (parts.titles == verify::DocumentParts::npos) return t;
  t.titlesLine = parts.titles;
  if (!parts.HasTable()) return t;
  for (std::size_t i = parts.titles + 1; i < parts.totalsRule; ++i) t.itemLines.push_back(lines[i]);
  t.totalsRuleLine = parts.totalsRule;
  for (std::size_t i = parts.FirstTotalsLine(); i < parts.AfterTotals(); ++i)
    t.totalsLines.push_back(lines[i]);
  t.found = true;
  return t;
}

// The amount at the end of a totals line, blanks removed.
inline std::string AmountOf(std::string_view totalsLine) {
  return totalsLine.size() < 8 ? std::string() : Trimmed(totalsLine.substr(totalsLine.size() - 8));
}

}  // namespace halyard::test
