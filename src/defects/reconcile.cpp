#include "defects/reconcile.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "esend/esend_line.h"

namespace halyard::defects {
namespace {

using verify::Rule;

std::string RuleList(const std::vector<Rule>& rules) {
  std::string text;
  for (const Rule rule : rules) {
    if (!text.empty()) text += ", ";
    text += verify::RuleId(rule);
  }
  return text;
}

bool Holds(const std::vector<Rule>& rules, Rule rule) {
  return std::find(rules.begin(), rules.end(), rule) != rules.end();
}

}  // namespace

std::vector<Rule> DefectRules(DefectKind kind, std::optional<int> layout) {
  switch (kind) {
    case DefectKind::kEsendTotal:
      return {Rule::kEsendAmount};
    case DefectKind::kVatRounding:
      return {Rule::kVat};
    case DefectKind::kMissingField:
      // The enumerated layouts name the field that is not there; the others count their values.
      if (layout == kEnumeratedPerLine || layout == kEnumeratedSingleLine)
        return {Rule::kEsendField};
      if (layout == kAllFieldsPositional || layout == kNineFieldsComplex)
        return {Rule::kEsendLayout};
      return {Rule::kEsendField, Rule::kEsendLayout};
    case DefectKind::kLfLineEnds:
      return {Rule::kLineEnd};
    case DefectKind::kUndefinedByte:
      return {Rule::kUndefinedByte};
    case DefectKind::kLongLine:
      return {Rule::kLineWidth};
    case DefectKind::kDuplicateNumber:
      return {Rule::kNumbering, Rule::kRepeatedNumber};
  }
  return {};
}

std::string DefectMismatch::Text() const {
  std::string text = file + ":" + std::to_string(document) + ": ";
  if (!marked) return text + "not marked, yet it fails " + RuleList(otherRules);
  text += std::string("marked ") + DefectName(*marked);
  if (!found) {
    text += ", yet verify finds no fault of that kind";
    if (!otherRules.empty()) text += "; it fails " + RuleList(otherRules);
    return text;
  }
  return text + ", yet it fails " + RuleList(otherRules) + " as well";
}

Reconciliation ReconcileDefects(const std::vector<MarkedDocument>& marks,
                                const std::vector<verify::Finding>& findings,
                                std::optional<int> layout) {
  using Place = std::pair<std::string, int>;
  std::map<Place, std::vector<Rule>> failed;  // each document's rules, in the findings' order
  std::vector<Place> failedOrder;
  for (const verify::Finding& f : findings) {
    if (f.document == 0) continue;
    auto [entry, first] = failed.try_emplace(Place{f.file, f.document});
    if (first) failedOrder.push_back(entry->first);
    if (!Holds(entry->second, f.rule)) entry->second.push_back(f.rule);
  }

  Reconciliation result;
  std::map<DefectKind, DefectTally> tallies;
  std::set<Place> marked;
  for (const MarkedDocument& mark : marks) {
    if (!mark.defect) continue;
    const Place place{mark.file, mark.document};
    marked.insert(place);
    const std::vector<Rule> expected = DefectRules(*mark.defect, layout);
    const auto it = failed.find(place);
    const std::vector<Rule> none;
    const std::vector<Rule>& rules = it == failed.end() ? none : it->second;

    DefectMismatch m{mark.file, mark.document, mark.defect, false, {}};
    for (const Rule rule : rules) {
      if (Holds(expected, rule))
        m.found = true;
      else
        m.otherRules.push_back(rule);
    }
    DefectTally& tally = tallies[*mark.defect];
    tally.kind = *mark.defect;
    ++tally.marked;
    tally.found += m.found;
    if (!m.found || !m.otherRules.empty()) result.mismatches.push_back(std::move(m));
  }
  for (const Place& place : failedOrder) {
    if (marked.contains(place)) continue;
    result.mismatches.push_back({place.first, place.second, std::nullopt, false, failed[place]});
  }
  for (const DefectKind kind : kDefectKinds) {
    if (const auto it = tallies.find(kind); it != tallies.end())
      result.tallies.push_back(it->second);
  }
  return result;
}

}  // namespace halyard::defects
