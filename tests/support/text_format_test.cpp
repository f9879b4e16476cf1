#include "support/text_format.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "support/errors.h"

namespace halyard {
namespace {

std::string Fixed(double v, int decimals, int width = 0) {
  std::string s;
  AppendFixedRight(s, v, decimals, width);
  return s;
}

TEST(TextFormat, FixedDecimalsRoundLikePrintfWithAFullStop) {
  EXPECT_EQ(Fixed(0.005, 2), "0.01");  // 0.005 is a little above in binary
  EXPECT_EQ(Fixed(0.125, 2), "0.12");  // an exact tie goes to even
  EXPECT_EQ(Fixed(2.675, 2), "2.67");  // a little below in binary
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
      {100.0, "100"},      {2.31, "2.31"},
      {12.5, "12.5"},      {0, "0"},
      {0.9888, "0.9888"},  {-4.25, "-4.25"},
      {123.0, "123"},      {0.001, "0.001"},
      {1e-7, "0.0000001"}, {1e17, "100000000000000000"},
      {0.1 + 0.2, "0.3"},  {12.36 * 8 * 0.01, "0.9888"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(GeneralForm(value, '.'), text) << value;
  EXPECT_EQ(GeneralForm(12.5, ','), "12,5");
  EXPECT_EQ(GeneralForm(100.0, ','), "100");
}

// Values of every kind that formatting meets or could meet: whole cents, exact binary halves
// (0.125 and 0.0625 are ties at two and three decimals), their neighbours, random magnitudes
// from tiny to huge, negatives and negative zero.
std::vector<double> SampleValues() {
  std::vector<double> values = {
      0.0, -0.0, 0.005, 1.005, 2.675, 4503599627370.495, 45035996273704.95, 1e15, 1e16};
  for (int k = 0; k <= 20000; ++k) {
    values.push_back(k * 0.01);
    values.push_back(k / 100.0);
    values.push_back((2 * k + 1) / 16.0);
    values.push_back(k * 1.05 * 0.23);
    values.push_back(k * 0.01 + (k % 977) * 0.07);  // sums of amounts, a few bits off their cents
  }
  std::mt19937_64 engine(2024);
  std::uniform_real_distribution<double> mantissa(1.0, 2.0);
  std::uniform_int_distribution<int> exponent(-40, 60);
  for (int k = 0; k < 20000; ++k) values.push_back(std::ldexp(mantissa(engine), exponent(engine)));
  const std::size_t base = values.size();
  for (std::size_t i = 0; i < base; ++i) {
    values.push_back(std::nextafter(values[i], 0.0));
    values.push_back(std::nextafter(values[i], 1e300));
    values.push_back(-values[i]);
  }
  return values;
}

// "%.15g" in fixed notation, whatever its exponent: the general form the ESEND line writes.
std::string LibraryGeneral(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
  std::string g(buf, r.ptr);
  const std::size_t e = g.find('e');
  if (e == std::string::npos) return g;
  const bool negative = g[0] == '-';
  std::string digits;
  for (char c : g.substr(0, e)) {
    if (c >= '0' && c <= '9') digits += c;
  }
  const int point = std::stoi(g.substr(e + 1)) + 1;
  std::string out = negative ? "-" : "";
  if (point <= 0) return out + "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  if (static_cast<std::size_t>(point) >= digits.size()) {
    return out + digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
  }
  return out + digits.substr(0, static_cast<std::size_t>(point)) + "." +
         digits.substr(static_cast<std::size_t>(point));
}

TEST(TextFormat, FixedAndGeneralFormsAgreeWithTheStandardLibrary) {
  int mismatches = 0;
  for (const double v : SampleValues()) {
    for (const int decimals : {0, 2, 3}) {
      char buf[400];
      const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
      const std::string expected(buf, r.ptr);
      if (Fixed(v, decimals) != expected && ++mismatches < 10) {
        ADD_FAILURE() << "fixed " << decimals << ": " << expected << " printed as "
                      << Fixed(v, decimals);
      }
    }
    const std::string general = v == 0 ? "0" : LibraryGeneral(v);
    if (GeneralForm(v, '.') != general && ++mismatches < 10) {
      ADD_FAILURE() << "general: " << general << " printed as " << GeneralForm(v, '.');
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// Whole cents as "%.2lf" writes them and in the general form, up to 13 whole digits, where the
// general form's 15 significant digits still hold every cent.
TEST(TextFormat, CentsWithTwoDecimalsAndInTheGeneralForm) {
  std::vector<std::int64_t> amounts = {999'999'999'999'999, 100'000'000'000'000,
                                       123'456'789'012'345};
  for (std::int64_t k = 0; k <= 20000; ++k) amounts.push_back(k);
  for (std::int64_t k = 1; k < 999'999'999'999'999; k = k * 7 + 3) amounts.push_back(k);
  for (const std::int64_t cents : amounts) {
    const double value = static_cast<double>(cents) / 100;
    char text[32];
    const std::string fixed(PutCentsBefore(text + sizeof text, cents), text + sizeof text);
    ASSERT_EQ(fixed, Fixed(value, 2)) << cents;
    std::string general;
    TextBuilder builder(general);
    builder.AddGeneralOfCents(fixed, ',');
    builder.Flush();
    ASSERT_EQ(general, GeneralForm(value, ',')) << cents;
  }
  char text[32];
  char* const end = text + sizeof text;
  EXPECT_EQ(std::string(PutCentsBefore(end, -5), end), "-0.05");
  EXPECT_EQ(std::string(PutCentsBefore(end, -123456), end), "-1234.56");
}

// A text gathered in pieces arrives whole and in order, across the builder's buffer and with
// pieces longer than it, numbers among them.
TEST(TextBuilder, PiecesArriveWholeAndInOrderAcrossItsBuffer) {
  std::string built = "before:";
  std::string expected = built;
  TextBuilder builder(built);
  const std::string longPiece(3 * TextBuilder::kCapacity + 5, 'L');
  for (int k = 0; k < 600; ++k) {
    builder.Add("ab");
    builder.Add(';');
    builder.AddInt(-k);
    builder.AddFixedRight(k * 0.25, 2, 8);
    builder.AddGeneral(k * 0.5, ',');
    builder.AddLeft("x", 3);
    expected +=
        "ab;" + std::to_string(-k) + Fixed(k * 0.25, 2, 8) + GeneralForm(k * 0.5, ',') + "x  ";
    if (k % 200 == 7) {
      builder.Add(longPiece);
      builder.AddRepeated('-', TextBuilder::kCapacity + 1);
      expected += longPiece + std::string(TextBuilder::kCapacity + 1, '-');
    }
  }
  builder.Flush();
  EXPECT_EQ(built, expected);
}

TEST(ErrorCodeText, UnsignedDecimal) {
  EXPECT_EQ(ErrorCodeText(0), "0");
  EXPECT_EQ(ErrorCodeText(5), "5");
  EXPECT_EQ(ErrorCodeText(4294967295u), "4294967295");
}

}  // namespace
}  // namespace halyard
