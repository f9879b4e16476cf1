/*
 * Turns rules into identifiers and gathers breaches so that one rule broken many times yields one
 * finding. Add is where repeats are folded together: it searches by rule alone, and the count it
 * keeps is what Text later puts into words. Has asks the same question of the list without
 * changing it.
 */
#include "verify/finding.h"

#include <algorithm>

namespace halyard::verify {

const char* RuleId(Rule rule) {
  // Without a default label, a compiler that checks enum switches can point out a rule added to
  // the enum but not here.
  switch (rule) {
    case Rule::kUnreadable:
      return "unreadable";
    case Rule::kNotHalyard:
      return "not-halyard";
    case Rule::kSignHeader:
      return "sap-header";
    case Rule::kEmptyDocument:
      return "empty-document";
    case Rule::kUndefinedByte:
      return "undefined-byte";
    case Rule::kLineEnd:
      return "line-end";
    case Rule::kLineWidth:
      return "line-width";
    case Rule::kLayout:
      return "layout";
    case Rule::kHeading:
      return "heading";
    case Rule::kCustomer:
      return "customer";
    case Rule::kItem:
      return "item";
    case Rule::kItemAmount:
      return "item-amount";
    case Rule::kNet:
      return "net";
    case Rule::kVat:
      return "vat";
    case Rule::kTotal:
      return "total";
    case Rule::kEsendPlace:
      return "esend-place";
    case Rule::kEsendLayout:
      return "esend-layout";
    case Rule::kEsendField:
      return "esend-field";
    case Rule::kEsendAmount:
      return "esend-amount";
    case Rule::kEsendVatNumber:
      return "esend-vat-number";
    case Rule::kEsendNumber:
      return "esend-number";
    case Rule::kEsendSeries:
      return "esend-series";
    case Rule::kEsendType:
      return "esend-type";
    case Rule::kNumbering:
      return "numbering";
    case Rule::kSeries:
      return "series";
    case Rule::kStore:
      return "store";
    case Rule::kRepeatedNumber:
      return "repeated-number";
    case Rule::kRunValue:
      return "run-value";
    case Rule::kFileNumbering:
      return "file-numbering";
    case Rule::kBatchSize:
      return "batch-size";
    case Rule::kManifest:
      return "manifest";
    case Rule::kUnfinished:
      return "unfinished";
    case Rule::kSummary:
      return "summary";
    case Rule::kUndelivered:
      return "undelivered";
    case Rule::kManifestRecord:
      return "manifest-record";
    case Rule::kFileSize:
      return "file-size";
    case Rule::kHash:
      return "hash";
    case Rule::kDocumentCount:
      return "document-count";
    case Rule::kDefectMark:
      return "defect-mark";
  }
  // Reached only by a value that is no enumerator, such as one cast from an integer.
  return "unknown";
}

std::string Finding::Text() const {
  // `more` leaves out the breach told in `reason`: three breaches of a rule read as the first
  // reason and "(and 2 more)".
  if (more == 0) return reason;
  return reason + " (and " + std::to_string(more) + " more)";
}

void FindingList::Add(Rule rule, std::string reason) {
  const auto same = std::find_if(findings_.begin(), findings_.end(),
                                 [rule](const Finding& f) { return f.rule == rule; });
  // The later reason is dropped, so the order of the calls decides which breach is told.
  if (same != findings_.end()) {
    ++same->more;
    return;
  }
  // `file` and `document` keep their defaults here, an empty name and 0; the list does not know
  // where its findings belong.
  Finding f;
  f.rule = rule;
  f.reason = std::move(reason);
  findings_.push_back(std::move(f));
}

bool FindingList::Has(Rule rule) const {
  return std::any_of(findings_.begin(), findings_.end(),
                     [rule](const Finding& f) { return f.rule == rule; });
}

}  // namespace halyard::verify
