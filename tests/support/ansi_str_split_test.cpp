#include "support/ansi_str_split.h"

#include <gtest/gtest.h>

namespace halyard {
namespace {

std::vector<std::string> Fields(const cANSISTRSPLIT& s) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < s.Count(); ++i) out.push_back(s[i]);
  return out;
}

using V = std::vector<std::string>;

TEST(AnsiStrSplit, SemicolonTableWithTwoFieldsAtLeast) {
  const std::pair<const char*, V> cases[] = {
      {"a;b", {"a", "b"}},        {"a", {"a", ""}},         {"a;", {"a", ""}}, {";b", {"", "b"}},
      {"a;b;c", {"a", "b", "c"}}, {"a;;b", {"a", "", "b"}}, {";", {"", ""}},   {"", {"", ""}},
      {";;", {"", "", ""}},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(Fields(cANSISTRSPLIT(text, ";", 2)), expected) << '"' << text << '"';
  }
}

TEST(AnsiStrSplit, AddressesCurrenciesAndSeveralDelimiters) {
  EXPECT_EQ(Fields(cANSISTRSPLIT("printer", "@", 2)), (V{"printer", ""}));
  EXPECT_EQ(Fields(cANSISTRSPLIT("p@host@rest", "@", 2)), (V{"p", "host", "rest"}));
  EXPECT_EQ(Fields(cANSISTRSPLIT("EUR Euro", " ", 2)), (V{"EUR", "Euro"}));
  EXPECT_EQ(Fields(cANSISTRSPLIT(" EUR", " ", 2)), (V{"", "EUR"}));
  EXPECT_EQ(Fields(cANSISTRSPLIT("one, two", " ,", 2)), (V{"one", "", "two"}));
  // Greek bytes serve as text and as delimiters alike.
  EXPECT_EQ(Fields(cANSISTRSPLIT("\xC1\xC2\xC1", "\xC2", 0)), (V{"\xC1", "\xC1"}));
}

TEST(AnsiStrSplit, NoPaddingWithoutMinimumAndTextEndsAtZeroByte) {
  EXPECT_EQ(cANSISTRSPLIT("", ";", 0).Count(), 0u);
  EXPECT_EQ(cANSISTRSPLIT("", ";", -3).Count(), 0u);
  EXPECT_EQ(Fields(cANSISTRSPLIT(std::string("a;b\0;c", 6), ";", 0)), (V{"a", "b"}));
}

TEST(AnsiStrSplit, SplitAgainReplacesEarlierFields) {
  cANSISTRSPLIT s("a;b;c;d", ";", 2);
  s.Split("x", ";", 1);
  EXPECT_EQ(Fields(s), (V{"x"}));
}

}  // namespace
}  // namespace halyard
