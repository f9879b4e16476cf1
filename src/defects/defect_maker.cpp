#include "defects/defect_maker.h"

#include <string>

namespace halyard::defects {
namespace {

// Told apart from the run's own source, whose seed is the run's seed as it is.
constexpr std::uint64_t kDefectStream = 0x6465666563747321ULL;
constexpr double kDraws = 2147483648.0;  // 2^31, the number of 31-bit values

}  // namespace

std::uint64_t DefectSeed(std::uint64_t runSeed) {
  // A 64-bit finalizer that spreads every bit of the seed over the whole result.
  std::uint64_t z = runSeed + kDefectStream;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

Outcome CheckPlanFits(const DefectPlan& plan, const EsendForm& form, std::int64_t batchSize) {
  DefectContext context{form, std::nullopt};
  for (const DefectKind kind : plan.kinds) {
    if (kind == DefectKind::kDuplicateNumber) {
      if (batchSize < 2)
        return Failure{std::string(DefectName(kind)) +
                       " needs batches of two documents or more; this run's hold " +
                       std::to_string(batchSize)};
    } else if (!Fits(kind, context)) {
      return Failure{std::string(DefectName(kind)) +
                     " needs an ESEND line in the documents; this run writes none"};
    }
  }
  return {};
}

DefectMaker::DefectMaker(DefectPlan plan, std::uint64_t runSeed)
    : plan_(std::move(plan)), random_(DefectSeed(runSeed)), threshold_(plan_.rate * kDraws) {}

std::optional<DefectKind> DefectMaker::Choose(const DefectContext& context) {
  const bool chosen = random_.Value31() < threshold_;
  const std::int32_t pick = random_.Value31();
  if (!chosen) return std::nullopt;
  std::vector<DefectKind> fitting;
  for (const DefectKind kind : plan_.kinds) {
    if (Fits(kind, context)) fitting.push_back(kind);
  }
  if (fitting.empty()) return std::nullopt;
  return fitting[static_cast<std::size_t>(pick) % fitting.size()];
}

std::optional<DefectKind> DefectMaker::Next(cPRDOC& document, std::int32_t number,
                                            const EsendForm& form) {
  // The same draws for every document, whatever comes of them, so that which documents get a
  // fault and which depends on their places in the run alone; the fault's details come from a
  // source of the document's own.
  const DefectContext context{form, previous_};
  std::optional<DefectKind> kind = Choose(context);
  const std::uint64_t high = static_cast<std::uint64_t>(random_.Value31());
  Random details(high << 31 | static_cast<std::uint64_t>(random_.Value31()));
  if (kind && !ApplyDefect(*kind, document, context, details)) kind.reset();
  previous_ = kind == DefectKind::kDuplicateNumber ? *context.previousNumber : number;
  return kind;
}

}  // namespace halyard::defects
