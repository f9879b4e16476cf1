#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "generation/tables.h"
#include "run/run_world.h"

namespace halyard {
namespace {

using test::RunWorld;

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
  EXPECT_EQ(w.run.DocumentList(), TableCodes(false));

  w.form.SetChecked(Control::NEGATIVEDOC, true);
  const std::vector<std::int32_t> list = w.run.DocumentList();
  EXPECT_EQ(list, TableCodes(true));
  EXPECT_EQ(list.front(), -763);
  EXPECT_EQ(list[1], -762);
}

TEST(DocumentListTest, RandomDrawsOnlyCodesOfTheTableAndReachesEachOfThem) {
  RunWorld w;
  w.form.SetText(Control::OFDOCS, "4000");
  const std::vector<std::int32_t> positive = TableCodes(false);
  const std::vector<std::int32_t> all = TableCodes(true);

  const std::vector<std::int32_t> list = w.run.DocumentList();
  ASSERT_EQ(list.size(), 4000u);
  const std::set<std::int32_t> drawn(list.begin(), list.end());
  EXPECT_EQ(drawn, std::set<std::int32_t>(positive.begin(), positive.end()))
      << "codes 1 to 763 of the table";

  w.form.SetChecked(Control::NEGATIVEDOC, true);
  const std::vector<std::int32_t> withNegative = w.run.DocumentList();
  const std::set<std::int32_t> drawnWithNegative(withNegative.begin(), withNegative.end());
  EXPECT_EQ(drawnWithNegative, std::set<std::int32_t>(all.begin(), all.end()))
      << "codes -763 to 763 of the table";
}

TEST(DocumentListTest, RandomCountIsTheDocumentsFieldReadAsAWholeInteger) {
  const struct {
    const char* ofdocs;
    std::size_t entries;
  } cases[] = {{"5", 5}, {"0", 0}, {"-3", 0}, {"abc", 0}, {"2x", 0}, {"", 0}};
  for (const auto& c : cases) {
    RunWorld w;
    w.form.SetText(Control::OFDOCS, c.ofdocs);
    EXPECT_EQ(w.run.DocumentList().size(), c.entries) << "OFDOCS \"" << c.ofdocs << "\"";
  }
}

TEST(DocumentListTest, SpecificIsTheOneSelectedCodeWhateverCountAndNegativeSay) {
  RunWorld w;
  w.form.SetChecked(Control::DOCENUM3, true);
  w.form.SetText(Control::OFDOCS, "50");
  w.SelectItem(Control::SPECIFIC, "-761#");
  EXPECT_EQ(w.run.DocumentList(), std::vector<std::int32_t>{-761})
      << "a negative code without Negative";
  w.SelectItem(Control::SPECIFIC, "173#");
  w.form.SetChecked(Control::NEGATIVEDOC, true);
  EXPECT_EQ(w.run.DocumentList(), std::vector<std::int32_t>{173});
}

}  // namespace
}  // namespace halyard
