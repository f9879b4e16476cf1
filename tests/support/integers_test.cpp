#include "support/integers.h"

#include <gtest/gtest.h>

namespace halyard {
namespace {

struct Case {
  const char* text;
  std::int32_t whole;
  std::int32_t leading;
};

TEST(Integers, WholeAndLeadingReadingsOfFieldTexts) {
  const Case cases[] = {
      {"12", 12, 12},
      {"-7", -7, -7},
      {"+5", 5, 5},
      {"  42", 42, 42},
      {"", 0, 0},
      {"abc", 0, 0},
      {"12abc", 0, 12},
      {"-763# name", 0, -763},
      {"10 Benzine 95RON", 0, 10},
      {"-", 0, 0},
      {" - 3", 0, 0},
      {"3 ", 0, 3},
      {"2147483647", 2147483647, 2147483647},
      {"-2147483648", -2147483647 - 1, -2147483647 - 1},
      {"2147483648", 0, 0},  // outside signed 32 bits: no integer
      {"-2147483649", 0, 0},
      {"99999999999999999999999", 0, 0},
      {"0000000000000000000012", 12, 12},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WholeInteger(c.text), c.whole) << '"' << c.text << '"';
    EXPECT_EQ(LeadingInteger(c.text), c.leading) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace halyard
