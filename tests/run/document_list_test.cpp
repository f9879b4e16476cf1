#include "generation/document_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "generation/tables.h"
#include "run/run_world.h"

namespace halyard {
namespace {

using test::RunWorld;

// The list the form gives now, entry by entry.
std::vector<std::int32_t> Codes(RunWorld& w) {
  DocumentList list(w.form, w.random);
  std::vector<std::int32_t> codes;
  for (std::int32_t code = 0; list.Next(code);) codes.push_back(code);
  EXPECT_EQ(static_cast<std::int64_t>(codes.size()), list.Size());
  return codes;
}

std::vector<std::int32_t> TableCodes(bool negativeToo) {
  std::vector<std::int32_t> codes;
  for (const DocType& type : DocTypeTable::Instance().Entries()) {
    if (type.code > 0 || negativeToo) codes.push_back(type.code);
  }
  return codes;
}

TEST(DocumentListTest, AllDocsTakesEveryPositiveCodeAndTheNegativeOnesFirstWithNegative) {
  RunWorld w;
  w.form.SetChecked(Control::DOCENUM1, true);
  w.form.SetText(Control::OFDOCS, "3");  // plays no part
  EXPECT_EQ(Codes(w), TableCodes(false));

  w.form.SetChecked(Control::NEGATIVEDOC, true);
  const std::vector<std::int32_t> list = Codes(w);
  EXPECT_EQ(list, TableCodes(true));
  EXPECT_EQ(list.front(), -763);
  EXPECT_EQ(list[1], -762);
}

TEST(DocumentListTest, RandomDrawsOnlyCodesOfTheTableAndReachesEachOfThem) {
  RunWorld w;
  w.form.SetText(Control::OFDOCS, "4000");
  const std::vector<std::int32_t> positive = TableCodes(false);
  const std::vector<std::int32_t> all = TableCodes(true);

  const std::vector<std::int32_t> list = Codes(w);
  ASSERT_EQ(list.size(), 4000u);
  const std::set<std::int32_t> drawn(list.begin(), list.end());
  EXPECT_EQ(drawn, std::set<std::int32_t>(positive.begin(), positive.end()))
      << "codes 1 to 763 of the table";

  w.form.SetChecked(Control::NEGATIVEDOC, true);
  const std::vector<std::int32_t> withNegative = Codes(w);
  const std::set<std::int32_t> drawnWithNegative(withNegative.begin(), withNegative.end());
  EXPECT_EQ(drawnWithNegative, std::set<std::int32_t>(all.begin(), all.end()))
      << "codes -763 to 763 of the table";
}

// The list is made as it is used, yet it is the list drawn whole at the start: the same codes,
// and the random source left where drawing them leaves it, for a short list and for one long
// enough to be skipped on every core.
TEST(DocumentListTest, RandomListIsTheOneDrawnWholeAndLeavesTheSourceWhereDrawingItDoes) {
  for (const bool negative : {false, true}) {
    for (const std::int32_t count : {1, 500, 3'000'000}) {
      SCOPED_TRACE(::testing::Message() << count << " entries, negative " << negative);
      RunWorld w;
      w.form.SetChecked(Control::NEGATIVEDOC, negative);
      w.form.SetText(Control::OFDOCS, std::to_string(count));
      Random whole = w.random;
      std::vector<std::int32_t> drawn;
      for (std::int32_t k = 0; k < count; ++k) {
        std::int32_t code;
        do {
          code = negative ? whole(1527) - 763 : whole(764);
        } while (!DocTypeTable::Instance().Contains(code));
        drawn.push_back(code);
      }

      DocumentList list(w.form, w.random);
      EXPECT_EQ(w.random.Value31(), whole.Value31()) << "moved past the list at once";
      bool same = true;
      for (std::int32_t code = 0, k = 0; list.Next(code); ++k) same = same && code == drawn[k];
      EXPECT_TRUE(same);
      EXPECT_EQ(list.Size(), count);
    }
  }
}

TEST(DocumentListTest, RandomCountIsTheDocumentsFieldReadAsAWholeInteger) {
  const struct {
    const char* ofdocs;
    std::size_t entries;
  } cases[] = {{"5", 5}, {"0", 0}, {"-3", 0}, {"abc", 0}, {"2x", 0}, {"", 0}};
  for (const auto& c : cases) {
    RunWorld w;
    w.form.SetText(Control::OFDOCS, c.ofdocs);
    EXPECT_EQ(Codes(w).size(), c.entries) << "OFDOCS \"" << c.ofdocs << "\"";
  }
}

TEST(DocumentListTest, SpecificIsTheOneSelectedCodeWhateverCountAndNegativeSay) {
  RunWorld w;
  w.form.SetChecked(Control::DOCENUM3, true);
  w.form.SetText(Control::OFDOCS, "50");
  w.SelectItem(Control::SPECIFIC, "-761#");
  EXPECT_EQ(Codes(w), std::vector<std::int32_t>{-761}) << "a negative code without Negative";
  w.SelectItem(Control::SPECIFIC, "173#");
  w.form.SetChecked(Control::NEGATIVEDOC, true);
  EXPECT_EQ(Codes(w), std::vector<std::int32_t>{173});
}

// Rounds make the All docs and Specific lists over again, one after the other; a Random list is
// drawn once, its size the form's.
TEST(DocumentListTest, RoundsRepeatAllDocsAndSpecificButNotRandom) {
  const auto listed = [](RunWorld& w, std::int64_t rounds) {
    DocumentList list(w.form, w.random, rounds);
    std::vector<std::int32_t> codes;
    for (std::int32_t code = 0; list.Next(code);) codes.push_back(code);
    EXPECT_EQ(static_cast<std::int64_t>(codes.size()), list.Size());
    return codes;
  };
  RunWorld w;
  w.form.SetChecked(Control::DOCENUM1, true);
  w.form.SetChecked(Control::NEGATIVEDOC, true);
  std::vector<std::int32_t> three;
  for (int k = 0; k < 3; ++k) {
    const std::vector<std::int32_t> one = TableCodes(true);
    three.insert(three.end(), one.begin(), one.end());
  }
  EXPECT_EQ(listed(w, 3), three);
  EXPECT_EQ(DocumentList::AllDocsRound(true), static_cast<std::int64_t>(TableCodes(true).size()));
  EXPECT_EQ(DocumentList::AllDocsRound(false), static_cast<std::int64_t>(TableCodes(false).size()));
  EXPECT_TRUE(listed(w, 0).empty());

  w.form.SetChecked(Control::DOCENUM3, true);
  w.SelectItem(Control::SPECIFIC, "173#");
  EXPECT_EQ(listed(w, 4), std::vector<std::int32_t>(4, 173));

  w.form.SetChecked(Control::DOCENUM2, true);
  w.form.SetText(Control::OFDOCS, "5");
  EXPECT_EQ(listed(w, 3).size(), 5u);
}

}  // namespace
}  // namespace halyard
