#pragma once
// The faults of a run: which documents get one and which, drawn from a random source of the
// faults' own, so that the documents without one stay byte for byte those of the same run made
// without faults.

#include <cstdint>
#include <optional>
#include <vector>

#include "defects/defect_apply.h"
#include "defects/defect_kind.h"
#include "output/document.h"
#include "support/outcome.h"
#include "support/random.h"

namespace halyard::defects {

// What the tester asks for: the kinds, and the share of the documents that get one of them.
struct DefectPlan {
  std::vector<DefectKind> kinds;
  double rate = 1;  // 0 to 1
};

// The seed of the faults' random source, made from the run's seed in a fixed way.
std::uint64_t DefectSeed(std::uint64_t runSeed);

// Fails, naming the kind and the reason, when a kind of the plan can go into none of the run's
// documents: esend-total and missing-field where the run writes no ESEND line, duplicate-number
// with batches of fewer than two documents.
Outcome CheckPlanFits(const DefectPlan& plan, const EsendForm& form, std::int64_t batchSize);

class DefectMaker {
 public:
  // The plan's kinds must be given and its rate lie from 0 to 1 (ParseDefectKinds and
  // ParseDefectRate see to both).
  DefectMaker(DefectPlan plan, std::uint64_t runSeed);

  // Whether a document of this context gets a fault, and which: with the plan's rate, one of
  // the plan's kinds that fit it, each as likely. Draws from the faults' source alone.
  std::optional<DefectKind> Choose(const DefectContext& context);

  // The next batch begins: its first document has none before it to repeat.
  void StartBatch() { previous_.reset(); }

  // Sees the run's next document, composed with the number `number` and placed and laid out as
  // `form` says, and perhaps puts a fault into it; gives the kind it put in. Every document of
  // the run comes here, in the run's order, after it is composed and before it is delivered or
  // recorded.
  std::optional<DefectKind> Next(cPRDOC& document, std::int32_t number, const EsendForm& form);

  // The number the last document seen prints: its own, or the one it repeats.
  std::int32_t PrintedNumber() const { return previous_.value_or(0); }

 private:
  DefectPlan plan_;
  Random random_;
  double threshold_;  // a draw of 31 bits below it puts a fault in
  std::optional<std::int32_t> previous_;
};

}  // namespace halyard::defects
