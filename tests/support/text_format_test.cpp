#include "support/text_format.h"

#include <gtest/gtest.h>

#include "support/error_text.h"

namespace halyard {
namespace {

std::string Fixed(double v, int decimals, int width = 0) {
  std::string s;
  AppendFixedRight(s, v, decimals, width);
  return s;
}

TEST(TextFormat, FixedDecimalsRoundLikePrintfWithAFullStop) {
  EXPECT_EQ(Fixed(0.005, 2), "0.01");    // 0.005 is a little above in binary
  EXPECT_EQ(Fixed(0.125, 2), "0.12");    // an exact tie goes to even
  EXPECT_EQ(Fixed(2.675, 2), "2.67");    // a little below in binary
  EXPECT_EQ(Fixed(1.005, 2), "1.00");
  EXPECT_EQ(Fixed(12.345, 3), "12.345");
  EXPECT_EQ(Fixed(0.9888, 2), "0.99");
  EXPECT_EQ(Fixed(1234567.5, 2), "1234567.50");
  EXPECT_EQ(Fixed(23.12, 2, 7), "  23.12");
  EXPECT_EQ(Fixed(123456789.0, 2, 8), "123456789.00");  // wider than its field: printed whole
  EXPECT_EQ(Fixed(-3.5, 2, 8), "   -3.50");
}

TEST(TextFormat, IntegersAndColumns) {
  std::string s;
  AppendIntRight(s, 7, 4);
  AppendInt(s, -2147483647 - 1);
  AppendLeft(s, "ab", 4);
  AppendLeft(s, "abcdef", 4);
  EXPECT_EQ(s, "   7-2147483648ab  abcdef");
}

TEST(TextFormat, GeneralFormDropsTrailingZerosAndUsesTheGivenMark) {
  const std::pair<double, const char*> cases[] = {
      {100.0, "100"},   {2.31, "2.31"},     {12.5, "12.5"},      {0, "0"},
      {0.9888, "0.9888"}, {-4.25, "-4.25"}, {123.0, "123"},      {0.001, "0.001"},
      {1e-7, "0.0000001"}, {1e17, "100000000000000000"}, {0.1 + 0.2, "0.3"},
      {12.36 * 8 * 0.01, "0.9888"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(GeneralForm(value, '.'), text) << value;
  EXPECT_EQ(GeneralForm(12.5, ','), "12,5");
  EXPECT_EQ(GeneralForm(100.0, ','), "100");
}

TEST(ErrorCodeText, UnsignedDecimal) {
  EXPECT_EQ(ErrorCodeText(0), "0");
  EXPECT_EQ(ErrorCodeText(5), "5");
  EXPECT_EQ(ErrorCodeText(4294967295u), "4294967295");
}

}  // namespace
}  // namespace halyard
