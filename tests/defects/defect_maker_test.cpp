// Which documents get a fault and which: the rate, the kinds that fit a document, the plans a
// run's documents cannot take, and a fault that finds no part to change marks nothing.
#include <gtest/gtest.h>

#include <map>

#include "defect_fixture.h"
#include "generation/composer_fixture.h"

namespace halyard {
namespace {

using defects::DefectContext;
using defects::DefectKind;
using defects::DefectMaker;
using defects::DefectPlan;
using defects::EsendForm;

const std::vector<DefectKind> kAll(defects::kDefectKinds.begin(), defects::kDefectKinds.end());

TEST(DefectMakerTest, TheRateIsTheShareOfDocumentsAndEveryFittingKindComes) {
  const DefectContext everything{EsendForm{1, 2, '.'}, 41};
  constexpr int kDocuments = 20000;
  for (const double rate : {0.0, 0.25, 1.0}) {
    DefectMaker maker({kAll, rate}, 7);
    std::map<DefectKind, int> counts;
    int chosen = 0;
    for (int i = 0; i < kDocuments; ++i) {
      if (const auto kind = maker.Choose(everything)) ++chosen, ++counts[*kind];
    }
    EXPECT_NEAR(static_cast<double>(chosen) / kDocuments, rate, 0.02) << rate;
    if (rate == 0) continue;
    for (const DefectKind kind : kAll)
      EXPECT_NEAR(static_cast<double>(counts[kind]) / chosen, 1.0 / 7, 0.02)
          << defects::DefectName(kind) << " at rate " << rate;
  }
}

TEST(DefectMakerTest, KindsThatDoNotFitADocumentAreNotChosenForIt) {
  // No ESEND line and the first of its batch: only the faults of any document remain.
  const DefectContext bare{EsendForm{1, 3, '.'}, std::nullopt};
  DefectMaker maker({kAll, 1}, 7);
  for (int i = 0; i < 2000; ++i) {
    const auto kind = maker.Choose(bare);
    ASSERT_TRUE(kind.has_value());
    EXPECT_NE(*kind, DefectKind::kEsendTotal);
    EXPECT_NE(*kind, DefectKind::kMissingField);
    EXPECT_NE(*kind, DefectKind::kDuplicateNumber);
  }
  DefectMaker onlyEsend({{DefectKind::kEsendTotal, DefectKind::kDuplicateNumber}, 1}, 7);
  for (int i = 0; i < 100; ++i) EXPECT_FALSE(onlyEsend.Choose(bare).has_value());
}

TEST(DefectMakerTest, TheSameSeedMakesTheSameFaultsInTheSamePlacesWhateverTheKinds) {
  const test::RunChoice choice{5, 1, 2, 4, 8};
  const auto once = test::MakeRun(choice, DefectPlan{kAll, 0.5});
  const auto again = test::MakeRun(choice, DefectPlan{kAll, 0.5});
  const auto otherKind = test::MakeRun(choice, DefectPlan{{DefectKind::kLongLine}, 0.5});
  const auto otherSeed = test::MakeRun({6, 1, 2, 4, 8}, DefectPlan{kAll, 0.5});
  EXPECT_EQ(once.marks, again.marks);
  for (std::size_t b = 0; b < once.batches.size(); ++b) {
    EXPECT_EQ(BatchText(once.batches[b]), BatchText(again.batches[b]));
    for (std::size_t i = 0; i < once.marks[b].size(); ++i)
      EXPECT_EQ(once.marks[b][i].has_value(), otherKind.marks[b][i].has_value());
  }
  EXPECT_NE(once.marks, otherSeed.marks);
}

TEST(DefectMakerTest, PlansThatNoDocumentOfTheRunCanTakeAreRefused) {
  const struct {
    std::vector<DefectKind> kinds;
    EsendForm form;
    std::int64_t batchSize;
    const char* told;  // empty when the plan fits
  } cases[] = {
      {{DefectKind::kEsendTotal}, {1, 3, '.'}, 5, "esend-total needs an ESEND line"},
      {{DefectKind::kLongLine, DefectKind::kMissingField},
       {-1, 2, '.'},
       5,
       "missing-field needs an ESEND line"},
      {{DefectKind::kDuplicateNumber},
       {1, 2, '.'},
       1,
       "duplicate-number needs batches of two documents or more; this run's hold 1"},
      {{DefectKind::kDuplicateNumber}, {1, 2, '.'}, 2, ""},
      {{DefectKind::kEsendTotal, DefectKind::kMissingField}, {3, 0, ','}, 1, ""},
      {{DefectKind::kVatRounding, DefectKind::kLfLineEnds, DefectKind::kUndefinedByte,
        DefectKind::kLongLine},
       {-1, 3, '.'},
       1,
       ""},
  };
  for (const auto& c : cases) {
    const Outcome fits = defects::CheckPlanFits({c.kinds, 1}, c.form, c.batchSize);
    if (std::string(c.told).empty()) {
      EXPECT_TRUE(fits.Ok()) << fits.Message();
    } else {
      EXPECT_TRUE(fits.Failed()) << c.told;
      EXPECT_NE(fits.Message().find(c.told), std::string::npos) << fits.Message();
    }
  }
}

TEST(DefectMakerTest, AFaultWithoutThePartItChangesLeavesTheDocumentUnmarked) {
  // The form says "at the end", but this document was made with no ESEND line.
  test::Composer composer;
  composer.form.SetItemIndex(Control::ESLOCATION, 3);
  const cPRDOC bare = composer.Compose();
  const EsendForm claimed{1, 2, '.'};
  Random random(1);
  for (const DefectKind kind : {DefectKind::kEsendTotal, DefectKind::kMissingField}) {
    cPRDOC doc = bare;
    EXPECT_FALSE(defects::ApplyDefect(kind, doc, {claimed, 6}, random));
    EXPECT_EQ(test::TextOf(doc), test::TextOf(bare));
  }
  cPRDOC doc = bare;
  EXPECT_FALSE(defects::ApplyDefect(DefectKind::kDuplicateNumber, doc, {claimed, {}}, random));
  EXPECT_EQ(test::TextOf(doc), test::TextOf(bare));

  DefectMaker maker({{DefectKind::kEsendTotal}, 1}, 3);
  EXPECT_FALSE(maker.Next(doc, 7, claimed).has_value());
  EXPECT_EQ(test::TextOf(doc), test::TextOf(bare));
  EXPECT_EQ(maker.PrintedNumber(), 7);
}

}  // namespace
}  // namespace halyard
