#include "defects/defect_kind.h"

#include <algorithm>
#include <cstdint>

namespace halyard::defects {
namespace {

struct KindText {
  const char* name;
  const char* description;
};

KindText TextOf(DefectKind kind) {
  switch (kind) {
    case DefectKind::kEsendTotal:
      return {"esend-total", "the ESEND line's total differs from the printed total by one cent"};
    case DefectKind::kVatRounding:
      return {"vat-rounding",
              "the VAT is one cent off 23% of the net value, and the total with it, on the "
              "document and in the ESEND line alike"};
    case DefectKind::kMissingField:
      return {"missing-field", "one field of the ESEND line is left out"};
    case DefectKind::kLfLineEnds:
      return {"lf-line-ends", "every line of the document ends with LF instead of CR LF"};
    case DefectKind::kUndefinedByte:
      return {"undefined-byte",
              "the copy detect keyword on the first line holds a byte that Windows-1253 leaves "
              "undefined"};
    case DefectKind::kLongLine:
      return {"long-line",
              "one fixed-width line (a rule, the column titles, an item or a totals line) is one "
              "column too long"};
    case DefectKind::kDuplicateNumber:
      return {"duplicate-number",
              "the document repeats the number of the one before it in its batch; the numbering "
              "goes on as if it had not"};
  }
  return {"unknown", ""};
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

const char* DefectName(DefectKind kind) {
  return TextOf(kind).name;
}

const char* DefectDescription(DefectKind kind) {
  return TextOf(kind).description;
}

std::optional<DefectKind> DefectByName(std::string_view name) {
  for (const DefectKind kind : kDefectKinds) {
    if (name == DefectName(kind)) return kind;
  }
  return std::nullopt;
}

std::string DefectKindsNamed() {
  std::string names;
  for (const DefectKind kind : kDefectKinds) {
    if (!names.empty()) names += ", ";
    names += DefectName(kind);
  }
  return "; the kinds are " + names;
}

std::string DefectListing() {
  std::size_t width = 0;
  for (const DefectKind kind : kDefectKinds)
    width = std::max(width, std::string_view(DefectName(kind)).size());
  std::string listing;
  for (const DefectKind kind : kDefectKinds) {
    const std::string_view name = DefectName(kind);
    listing += name;
    listing.append(width + 2 - name.size(), ' ');
    listing += DefectDescription(kind);
    listing += '\n';
  }
  return listing;
}

Result<std::vector<DefectKind>> ParseDefectKinds(std::string_view list) {
  std::vector<DefectKind> kinds;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    const std::string_view name = list.substr(start, comma - start);
    if (name.empty())
      return Failure{"an empty defect kind in \"" + std::string(list) + "\"" + DefectKindsNamed()};
    const auto kind = DefectByName(name);
    if (!kind) return Failure{"no such defect kind: " + std::string(name) + DefectKindsNamed()};
    if (std::find(kinds.begin(), kinds.end(), *kind) != kinds.end())
      return Failure{"defect kind " + std::string(name) + " named twice" + DefectKindsNamed()};
    kinds.push_back(*kind);
    if (comma == list.size()) return kinds;
    start = comma + 1;
  }
}

Result<double> ParseDefectRate(std::string_view text) {
  // Digits, then a full stop and digits; the value read digit by digit, compared with 1 exactly.
  const std::size_t point = std::min(text.find('.'), text.size());
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point < text.size() ? text.substr(point + 1) : "";
  const bool form = (!whole.empty() || !fraction.empty()) &&
                    (point == text.size() || !fraction.empty()) &&
                    std::all_of(whole.begin(), whole.end(), IsDigit) &&
                    std::all_of(fraction.begin(), fraction.end(), IsDigit);
  const std::string_view significant =
      whole.substr(std::min(whole.find_first_not_of('0'), whole.size()));
  const bool fractionZero = fraction.find_first_not_of('0') == std::string_view::npos;
  const bool inRange = significant.empty() || (significant == "1" && fractionZero);
  if (!form || !inRange)
    return Failure{"defect rate " + std::string(text) + " is not a number from 0 to 1" +
                   DefectKindsNamed()};
  if (!significant.empty()) return 1.0;
  // Fifteen decimals are more than a draw of 31 bits tells apart; one division rounds them.
  std::int64_t digits = 0, scale = 1;
  for (const char c : fraction.substr(0, 15)) {
    digits = digits * 10 + (c - '0');
    scale *= 10;
  }
  return static_cast<double>(digits) / static_cast<double>(scale);
}

}  // namespace halyard::defects
