// What the form shows once the generator is built: the four lists and their first selections,
// and the start values of the two document counters.
#include "generation/generator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "generation/memory_form.h"
#include "generation/tables.h"
#include "support/integers.h"

namespace halyard {
namespace {

// GoogleTest builds a fresh fixture for each case, so a case sees the lists and selections just as
// the generator's constructor left them.
class GeneratorListsTest : public testing::Test {
 protected:
  MemoryForm form_;
  Random random_{42};
  FixedClock clock_{{2024, 3, 5, 14, 7, 9}};
  // Declared last because members are initialised in order of declaration, and the generator's
  // constructor takes the three above.
  Generator generator_{form_, random_, clock_};

  std::vector<std::string> Items(Control control) const { return form_.Items(control); }
};

// The expected text of a list item: type 40 gives "40# " and its name. std::to_string writes the
// minus of a negative code.
std::string TypeItem(const DocType& type) {
  return std::to_string(type.code) + "# " + type.name;
}

TEST_F(GeneratorListsTest, SpecificListsEveryTypeByCodeAndStartsOnTheLowest) {
  const auto items = Items(Control::SPECIFIC);
  const auto& types = DocTypeTable::Instance().Entries();
  ASSERT_EQ(items.size(), 123u);
  for (std::size_t k = 0; k < items.size(); ++k) {
    EXPECT_EQ(items[k], TypeItem(types[k])) << "item " << k;
    EXPECT_EQ(LeadingInteger(items[k]), types[k].code) << "item " << k;
  }
  EXPECT_EQ(form_.ItemIndex(Control::SPECIFIC), 0);
  EXPECT_TRUE(form_.Text(Control::SPECIFIC).starts_with("-763# "));
  // The eight negative codes, -763 to -750, fill items 0 to 7, so the lowest ordinary type is item
  // 8.
  EXPECT_TRUE(items[8].starts_with("40# "));
  EXPECT_TRUE(items.back().starts_with("763# "));
  EXPECT_EQ(items[7], "-750# " + *DocTypeTable::Instance().Name(-750));  // the sign stays
}

TEST_F(GeneratorListsTest, RelativeTypesAreTheOrdinaryTypesFrom40To501) {
  const auto items = Items(Control::RELDOCTYPE);
  // Of the 123 types, the 16 acceptance codes and 215 are left out: 123 - 16 - 1 = 106.
  ASSERT_EQ(items.size(), 106u);
  EXPECT_EQ(form_.ItemIndex(Control::RELDOCTYPE), 0);
  EXPECT_EQ(LeadingInteger(form_.Text(Control::RELDOCTYPE)), 40);
  EXPECT_EQ(LeadingInteger(items.back()), 501);

  const DocTypeTable& table = DocTypeTable::Instance();
  // Starting from 0 makes the first comparison refuse a code that is not positive; the later ones
  // demand strictly rising codes, so no type appears twice.
  std::int32_t previous = 0;
  for (const std::string& item : items) {
    const std::int32_t code = LeadingInteger(item);
    EXPECT_GT(code, previous) << item;
    EXPECT_NE(code, 215);
    EXPECT_LT(code, 750);
    // Fatal, because the name is dereferenced next and is null for an unknown code.
    ASSERT_TRUE(table.Contains(code)) << code;
    EXPECT_EQ(item, TypeItem({code, *table.Name(code)}));
    previous = code;
  }
}

TEST_F(GeneratorListsTest, CurrenciesAreCodeBlankNameAndStartOnEuro) {
  const auto items = Items(Control::CURRENCY);
  const auto& currencies = Currencies();
  ASSERT_EQ(items.size(), 178u);
  for (std::size_t k = 0; k < items.size(); ++k) {
    EXPECT_EQ(items[k], currencies[k].code + " " + currencies[k].name);
    // Names may hold blanks too, as "United States dollar" does, so the code ends at the first
    // one.
    EXPECT_EQ(items[k].substr(0, items[k].find(' ')), currencies[k].code);
  }
  EXPECT_EQ(form_.ItemIndex(Control::CURRENCY), 48);  // the 49th
  EXPECT_EQ(form_.Text(Control::CURRENCY), "EUR Euro");
}

TEST_F(GeneratorListsTest, CustomersFollowRandomWithTheirVatNumberInParentheses) {
  const auto items = Items(Control::CUSTOMER);
  ASSERT_EQ(items.size(), 24u);
  EXPECT_EQ(items[0], "Random");
  EXPECT_EQ(form_.ItemIndex(Control::CUSTOMER), 0);
  for (std::size_t k = 1; k < items.size(); ++k) {
    // "Random" takes item 0, so item k shows customer k - 1: item 23 is Customers()[22].
    const Customer& c = Customers()[k - 1];
    EXPECT_EQ(items[k], "(" + c.vatNumber + ") " + c.name);
  }
}

// The counters are the first draw of random(2000) and the first later draw that differs from it,
// in millions. Seeds 192 and 1062 draw the same value twice in a row.
TEST(GeneratorCountersTest, StartAsTwoDifferentMultiplesOfAMillion) {
  for (const std::uint64_t seed : {1ull, 7ull, 192ull, 1062ull, 20240305ull}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // A second source with the same seed repeats the generator's draws. This works only while the
    // constructor draws the two counters before anything else.
    Random replay(seed);
    const std::int32_t first = replay(2000);
    std::int32_t second = replay(2000);
    const bool repeated = second == first;
    while (second == first) second = replay(2000);
    // Makes sure the seeds still cover both paths: a change in Random that ended the repeats would
    // leave the redraw untested.
    EXPECT_EQ(repeated, seed == 192 || seed == 1062);

    MemoryForm form;
    Random random(seed);
    FixedClock clock({2024, 3, 5, 14, 7, 9});
    Generator generator(form, random, clock);
    const GenerationState& s = generator.State();
    EXPECT_EQ(s.docNumber, first * 1000000);
    EXPECT_EQ(s.relDocNumber, second * 1000000);
    EXPECT_NE(s.docNumber, s.relDocNumber);
    for (const std::int32_t n : {s.docNumber, s.relDocNumber}) {
      EXPECT_GE(n, 0);
      // The highest draw, 1999, gives 1,999,000,000, which still fits a signed 32-bit integer (at
      // most 2,147,483,647).
      EXPECT_LE(n, 1999 * 1000000);
      EXPECT_EQ(n % 1000000, 0);
    }
  }
}

}  // namespace
}  // namespace halyard
