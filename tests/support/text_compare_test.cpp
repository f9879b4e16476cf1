#include "support/text_compare.h"

#include <gtest/gtest.h>

#include "support/cp1253.h"

namespace halyard {
namespace {

TEST(TextCompare, LatinAndGreekFoldToCapitals) {
  EXPECT_TRUE(TextEqualNoCase("D:\\Out", "d:\\OUT"));
  EXPECT_TRUE(TextEqualNoCase(Utf8ToCp1253("φάκελος"), Utf8ToCp1253("ΦΆΚΕΛΟΣ")));
  EXPECT_FALSE(TextEqualNoCase("abc", "abd"));
  EXPECT_FALSE(TextEqualNoCase("abc", "abcd"));
  EXPECT_TRUE(TextStartsWithNoCase("asciifolder10", "AsciiFolder"));
  EXPECT_FALSE(TextStartsWithNoCase("AsciiFolde", "AsciiFolder"));
}

TEST(TextCompare, AlphabeticalOrderIgnoresCase) {
  EXPECT_TRUE(TextLess("alpha", "Beta"));
  EXPECT_TRUE(TextLess("B", "c"));
  EXPECT_FALSE(TextLess("b", "B"));
  EXPECT_TRUE(TextLess("ab", "abc"));
}

}  // namespace
}  // namespace halyard
