// The manifest's marks held against verify's findings: what is told when they part, and the
// rules each kind stands for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "defects/reconcile.h"

namespace halyard {
namespace {

using defects::DefectKind;
using defects::MarkedDocument;
using verify::Finding;
using verify::Rule;

// The reason is the same for every finding. It appears in none of the expected texts, which are
// made from the file, the document and the rules.
Finding At(const char* file, int document, Rule rule) {
  Finding f;
  f.file = file;
  f.document = document;
  f.rule = rule;
  f.reason = "why";
  return f;
}

// Keeps the order of the mismatches, so the tests below pin that order along with the wording.
std::vector<std::string> Told(const defects::Reconciliation& r) {
  std::vector<std::string> lines;
  for (const auto& m : r.mismatches) lines.push_back(m.Text());
  return lines;
}

// Covers an unmarked document without findings, a kind that breaks two rules, a kind marked in two
// files and one whose rule depends on the layout.
TEST(ReconcileTest, MarksThatMatchTheFindingsAreExactAndCounted) {
  const std::vector<MarkedDocument> marks = {
      {"1.txt", 1, std::nullopt},
      {"1.txt", 2, DefectKind::kDuplicateNumber},
      {"1.txt", 3, DefectKind::kVatRounding},
      {"2.txt", 1, DefectKind::kVatRounding},
      {"2.txt", 2, DefectKind::kMissingField},
  };
  // The repeated number brings two findings, and both belong to its one mark. Neither may be told
  // as an extra fault.
  const std::vector<Finding> findings = {
      At("1.txt", 0, Rule::kFileSize),  // the file's own: verify tells it
      At("1.txt", 2, Rule::kNumbering),   At("1.txt", 2, Rule::kRepeatedNumber),
      At("1.txt", 3, Rule::kVat),         At("2.txt", 1, Rule::kVat),
      At("2.txt", 2, Rule::kEsendLayout),
  };
  const auto r = defects::ReconcileDefects(marks, findings, 2);
  EXPECT_TRUE(r.Exact()) << testing::PrintToString(Told(r));
  // One tally for each kind that is marked, in an order that is not the marks' own: the repeated
  // number is marked first and tallied last.
  ASSERT_EQ(r.tallies.size(), 3u);
  EXPECT_EQ(r.tallies[0].kind, DefectKind::kVatRounding);
  EXPECT_EQ(r.tallies[0].marked, 2);
  EXPECT_EQ(r.tallies[0].found, 2);
  EXPECT_EQ(r.tallies[1].kind, DefectKind::kMissingField);
  EXPECT_EQ(r.tallies[2].kind, DefectKind::kDuplicateNumber);

  // In layout 1 a missing field is named, so the count of values is another fault.
  const auto layout1 = defects::ReconcileDefects(marks, findings, 1);
  // The marks and findings are the same as before. Only the layout has changed, so the other
  // documents still match and this is the single line told.
  EXPECT_EQ(Told(layout1), std::vector<std::string>{"2.txt:2: marked missing-field, yet verify "
                                                    "finds no fault of that kind; it fails "
                                                    "esend-layout"});
  // With the layout unknown, either rule stands for it.
  EXPECT_TRUE(defects::ReconcileDefects(marks, findings, std::nullopt).Exact());
}

// Each document parts from its mark in a different way, and each way has its own wording.
TEST(ReconcileTest, DocumentsMarkedButNotFoundAndFoundButNotMarkedAreTold) {
  const std::vector<MarkedDocument> marks = {
      {"b.SAP", 1, DefectKind::kEsendTotal},  // nothing found
      {"b.SAP", 2, DefectKind::kLongLine},    // found, and more
      {"b.SAP", 3, DefectKind::kLfLineEnds},  // another kind's rule found
      {"b.SAP", 4, std::nullopt},             // fails unmarked
  };
  // The last finding is for a file that has no marks at all. It must be told like one for an
  // unmarked document, not dropped.
  const std::vector<Finding> findings = {
      At("b.SAP", 2, Rule::kLineWidth),     At("b.SAP", 2, Rule::kTotal),
      At("b.SAP", 3, Rule::kUndefinedByte), At("b.SAP", 4, Rule::kVat),
      At("b.SAP", 4, Rule::kTotal),         At("c.txt", 9, Rule::kHash),
  };
  const auto r = defects::ReconcileDefects(marks, findings, 0);
  EXPECT_FALSE(r.Exact());
  // Each document gets one line however many rules it fails, with the rules joined by commas in
  // the order they were found.
  EXPECT_EQ(Told(r), (std::vector<std::string>{
                         "b.SAP:1: marked esend-total, yet verify finds no fault of that kind",
                         "b.SAP:2: marked long-line, yet it fails total as well",
                         "b.SAP:3: marked lf-line-ends, yet verify finds no fault of that kind; it "
                         "fails undefined-byte",
                         "b.SAP:4: not marked, yet it fails vat, total",
                         "c.txt:9: not marked, yet it fails hash",
                     }));
  // Only marked kinds are tallied, so the two documents that fail unmarked add nothing here.
  ASSERT_EQ(r.tallies.size(), 3u);
  EXPECT_EQ(r.tallies[0].kind, DefectKind::kEsendTotal);
  EXPECT_EQ(r.tallies[0].found, 0);
  EXPECT_EQ(r.tallies[1].found, 0);  // lf-line-ends
  // Document 2 counts as found because its own rule was broken. The extra rule is a mismatch but
  // does not take the find away.
  EXPECT_EQ(r.tallies[2].found, 1);  // long-line
}

}  // namespace
}  // namespace halyard
