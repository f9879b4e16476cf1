#include "verify/record_values.h"

#include <vector>

#include "verify/document_text.h"

namespace halyard::verify {
namespace {

// The text of lines [first, last) of `text`, their line ends between them.
std::string_view Span(std::string_view text, const std::vector<Line>& lines, std::size_t first,
                      std::size_t last) {
  if (first >= last) return {};
  const std::size_t end = lines[last - 1].offset + lines[last - 1].text.size();
  return text.substr(lines[first].offset, end - lines[first].offset);
}

}  // namespace

RecordValues ReadRecordValues(const cPRDOC& document) {
  RecordValues values;
  // The body holds the heading, the customer block and the item table, and the ESEND line when
  // it stands at the beginning or in the middle; the tail holds it when it stands at the end.
  const DocumentParts body = FindParts(document.body);
  if (body.taxOffice != DocumentParts::npos && body.taxOffice > 0) {
    const std::string_view line = body.lines[body.taxOffice - 1].text;
    if (line.starts_with(VatNumberWord())) values.customerVat = line.substr(VatNumberWord().size());
  }
  if (body.beginning.found) {
    values.esend = Span(document.body, body.lines, body.beginning.first, body.beginning.last);
  } else if (body.middle.found) {
    values.esend = Span(document.body, body.lines, body.middle.first, body.middle.last);
  } else {
    // The separator line, then the ESEND line.
    const std::vector<Line> tail = SplitLines(document.tail);
    values.esend = Span(document.tail, tail, 1, tail.size());
  }

  // The rule, then the net value, the VAT and the total.
  const std::vector<Line> totals = SplitLines(document.totals);
  if (totals.size() >= 4) {
    values.net = LastWord(totals[1].text);
    values.vat = LastWord(totals[2].text);
    values.total = LastWord(totals[3].text);
  }
  return values;
}

}  // namespace halyard::verify
