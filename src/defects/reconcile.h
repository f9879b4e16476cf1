#pragma once
// The faults a run marked in its manifest held against those verify finds: for each kind, the
// documents verify fails for that kind's rules must be the marked ones, no more and no fewer.

#include <optional>
#include <string>
#include <vector>

#include "defects/defect_kind.h"
#include "verify/finding.h"

namespace halyard::defects {

// The rules of verify that a document with the fault `kind` fails, and no others, when the
// documents are verified together with the others of their batch. With the run's ESEND layout
// unknown, those of every layout, of which a document fails some.
std::vector<verify::Rule> DefectRules(DefectKind kind, std::optional<int> layout);

// A document verify read, named as verify names it, with the fault its manifest record marks.
struct MarkedDocument {
  std::string file;
  int document = 0;  // its place in the file from 1
  std::optional<DefectKind> defect;
};

// A document where the marks and the findings part: marked but not found, or failing rules
// that its mark does not account for.
struct DefectMismatch {
  std::string file;
  int document = 0;
  std::optional<DefectKind> marked;
  bool found = false;                    // it fails a rule of the kind marked
  std::vector<verify::Rule> otherRules;  // the rules it fails beyond its mark's

  // "FILE:N: marked esend-total, yet ...", UTF-8.
  std::string Text() const;
};

// How many documents were marked with a kind and how many of those verify found failing it.
struct DefectTally {
  DefectKind kind{};
  int marked = 0;
  int found = 0;
};

struct Reconciliation {
  std::vector<DefectMismatch> mismatches;  // in the order of the marks, then of the findings
  std::vector<DefectTally> tallies;        // the kinds marked, in the order of kDefectKinds

  // Exactly the marked documents fail, each for its kind alone.
  bool Exact() const { return mismatches.empty(); }
};

// Holds the marks against verify's findings; findings of a whole file (document 0) are left to
// verify's own report. `layout` is the run's ESEND layout, when known.
Reconciliation ReconcileDefects(const std::vector<MarkedDocument>& marks,
                                const std::vector<verify::Finding>& findings,
                                std::optional<int> layout);

}  // namespace halyard::defects
