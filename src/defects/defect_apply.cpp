#include "defects/defect_apply.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "support/text_format.h"
#include "verify/document_text.h"
#include "verify/values.h"

namespace halyard::defects {
namespace {

constexpr std::size_t npos = verify::DocumentParts::npos;
constexpr std::string_view kLineEnd = "\r\n";
namespace field = esend_field;

// One cent up or down; up when down would go below zero.
std::int64_t OneCent(std::int64_t amount, Random& random) {
  return random(2) == 0 || amount < 1 ? 1 : -1;
}

bool EsendTotal(cPRDOC& doc, const DefectContext& context, Random& random) {
  auto esend = EsendEdit::Find(doc, context.esend);
  const auto total = esend ? esend->Cents(field::kTotal) : std::nullopt;
  if (!total) return false;
  esend->SetCents(field::kTotal, *total + OneCent(*total, random));
  esend->Store();
  return true;
}

bool VatRounding(cPRDOC& doc, const DefectContext& context, Random& random) {
  // The totals block: the rule, the net value, the VAT and the total, each with its line end.
  const auto lines = verify::SplitLines(doc.totals);
  if (lines.size() != 4 || !lines[2].text.starts_with(verify::VatLabel()) ||
      !lines[3].text.starts_with(verify::TotalLabel()))
    return false;
  const auto vat = verify::ParseCents(verify::LastWord(lines[2].text));
  const auto total = verify::ParseCents(verify::LastWord(lines[3].text));
  if (!vat || !total) return false;
  const std::int64_t cent = OneCent(*vat, random);
  const std::int64_t newVat = *vat + cent, newTotal = *total + cent;

  std::string totals;
  for (const std::size_t k : {0, 1}) totals += lines[k].text, totals += kLineEnd;
  verify::AppendTotalsLineText(totals, verify::VatLabel(), newVat);
  totals += kLineEnd;
  verify::AppendTotalsLineText(totals, verify::TotalLabel(), newTotal);
  totals += kLineEnd;

  if (context.esend.HasLine()) {
    auto esend = EsendEdit::Find(doc, context.esend);
    if (!esend || !esend->Value(field::kVat) || !esend->Value(field::kTotal)) return false;
    esend->SetCents(field::kVat, newVat);
    esend->SetCents(field::kTotal, newTotal);
    esend->SetWithholding(newTotal);
    esend->Store();
  }
  doc.totals = std::move(totals);
  return true;
}

bool MissingField(cPRDOC& doc, const DefectContext& context, Random& random) {
  auto esend = EsendEdit::Find(doc, context.esend);
  if (!esend) return false;
  // The fields every line holds (layout 3 has all but the issuer's VAT number).
  std::vector<int> present;
  for (const int number : esend->Fields()) {
    if (std::find(std::begin(field::kMandatory), std::end(field::kMandatory), number) !=
        std::end(field::kMandatory))
      present.push_back(number);
  }
  if (present.empty()) return false;
  esend->Remove(
      present[static_cast<std::size_t>(random(static_cast<std::int32_t>(present.size())))]);
  esend->Store();
  return true;
}

bool LfLineEnds(cPRDOC& doc) {
  bool changed = false;
  for (std::string* text : {&doc.body, &doc.totals, &doc.tail}) {
    std::string lf;
    lf.reserve(text->size());
    for (std::size_t i = 0; i < text->size(); ++i) {
      if ((*text)[i] == '\r' && i + 1 < text->size() && (*text)[i + 1] == '\n') {
        changed = true;
        continue;
      }
      lf += (*text)[i];
    }
    *text = std::move(lf);
  }
  return changed;
}

const std::vector<char>& UndefinedByteList() {
  static const std::vector<char> bytes = [] {
    std::vector<char> list;
    const auto& undefined = verify::UndefinedBytes();
    for (std::size_t b = 0; b < undefined.size(); ++b) {
      if (undefined[b]) list.push_back(static_cast<char>(b));
    }
    return list;
  }();
  return bytes;
}

bool UndefinedByte(cPRDOC& doc, Random& random) {
  const verify::DocumentParts parts = verify::FindParts(doc.body);
  if (parts.heading == npos) return false;
  // The first line: the type name, a blank, the copy keyword.
  const verify::Line& line = parts.lines[parts.heading];
  const DocType* type = verify::TypeNamedIn(line.text);
  const std::size_t keyword = type ? type->name.size() + 1 : line.text.size();
  const std::size_t size = line.text.size() - keyword;
  const auto& bytes = UndefinedByteList();
  const char byte =
      bytes[static_cast<std::size_t>(random(static_cast<std::int32_t>(bytes.size())))];
  const std::size_t at = line.offset + keyword;
  if (size == 0)
    doc.body.insert(at, 1, byte);
  else
    doc.body[at + static_cast<std::size_t>(random(static_cast<std::int32_t>(size)))] = byte;
  return true;
}

bool LongLine(cPRDOC& doc, Random& random) {
  // The fixed-width lines: the rule and titles over the items, the item lines to the end of the
  // body, and the four lines of the totals block.
  const verify::DocumentParts parts = verify::FindParts(doc.body);
  if (parts.tableRule == npos || parts.titles == npos) return false;
  struct Candidate {
    std::string* text;
    verify::Line line;
  };
  std::vector<Candidate> lines;
  for (std::size_t i = parts.tableRule; i < parts.lines.size(); ++i)
    lines.push_back({&doc.body, parts.lines[i]});
  for (const verify::Line& line : verify::SplitLines(doc.totals))
    lines.push_back({&doc.totals, line});
  const Candidate& chosen =
      lines[static_cast<std::size_t>(random(static_cast<std::int32_t>(lines.size())))];
  const std::string_view text = chosen.line.text;
  if (verify::IsRule(text)) {
    chosen.text->insert(chosen.line.offset + text.size(), 1, '-');
  } else {
    const std::size_t blank = text.find_last_of(' ');
    if (blank == std::string_view::npos) return false;
    chosen.text->insert(chosen.line.offset + blank + 1, 1, ' ');
  }
  return true;
}

bool DuplicateNumber(cPRDOC& doc, const DefectContext& context) {
  const verify::DocumentParts parts = verify::FindParts(doc.body);
  if (parts.heading == npos || parts.heading + 1 >= parts.lines.size()) return false;
  // The second line: the series, two blanks, the number, three blanks, the date and time, ...
  const verify::Line& line = parts.lines[parts.heading + 1];
  const std::size_t start = line.text.find("  ");
  if (start == std::string_view::npos) return false;
  const std::size_t first = start + 2;
  const std::size_t end = line.text.find(' ', first);
  if (end == std::string_view::npos || !verify::ParseInt32(line.text.substr(first, end - first)))
    return false;
  std::string number;
  AppendInt(number, *context.previousNumber);
  doc.body.replace(line.offset + first, end - first, number);

  if (context.esend.HasLine()) {
    auto esend = EsendEdit::Find(doc, context.esend);
    std::string* value = esend ? esend->Value(field::kDocNumber) : nullptr;
    if (!value) return false;
    *value = number;
    esend->Store();
  }
  return true;
}

bool Apply(DefectKind kind, cPRDOC& doc, const DefectContext& context, Random& random) {
  switch (kind) {
    case DefectKind::kEsendTotal:
      return EsendTotal(doc, context, random);
    case DefectKind::kVatRounding:
      return VatRounding(doc, context, random);
    case DefectKind::kMissingField:
      return MissingField(doc, context, random);
    case DefectKind::kLfLineEnds:
      return LfLineEnds(doc);
    case DefectKind::kUndefinedByte:
      return UndefinedByte(doc, random);
    case DefectKind::kLongLine:
      return LongLine(doc, random);
    case DefectKind::kDuplicateNumber:
      return DuplicateNumber(doc, context);
  }
  return false;
}

}  // namespace

bool Fits(DefectKind kind, const DefectContext& context) {
  switch (kind) {
    case DefectKind::kEsendTotal:
    case DefectKind::kMissingField:
      return context.esend.HasLine();
    case DefectKind::kDuplicateNumber:
      return context.previousNumber.has_value();
    default:
      return true;
  }
}

bool ApplyDefect(DefectKind kind, cPRDOC& document, const DefectContext& context, Random& random) {
  if (!Fits(kind, context)) return false;
  // Changed on a copy, so that a document without the part a fault changes stays as it was.
  cPRDOC changed = document;
  if (!Apply(kind, changed, context, random)) return false;
  document = std::move(changed);
  return true;
}

}  // namespace halyard::defects
