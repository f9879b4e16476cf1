#include "support/cp1253.h"

#include <gtest/gtest.h>

namespace halyard {
namespace {

TEST(Cp1253, GreekLettersAndSignsMapBothWays) {
  struct Case {
    char32_t cp;
    unsigned char byte;
  };
  const Case cases[] = {{U'Α', 0xC1}, {U'Ω', 0xD9}, {U'ά', 0xDC}, {U'ς', 0xF2}, {U'Ά', 0xA2},
                        {U'€', 0x80}, {U'ώ', 0xFE}, {U'Σ', 0xD3}, {U'A', 0x41}, {U'\r', 0x0D}};
  for (const Case& c : cases) {
    EXPECT_EQ(UnicodeToCp1253(c.cp), c.byte) << std::hex << unsigned(c.cp);
    EXPECT_EQ(Cp1253ToUnicode(c.byte), c.cp) << std::hex << unsigned(c.byte);
  }
}

TEST(Cp1253, EveryDefinedByteRoundTripsAndUndefinedBytesDecodeToReplacement) {
  const unsigned char undefinedBytes[] = {0x81, 0x88, 0x8A, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x98,
                                          0x9A, 0x9C, 0x9D, 0x9E, 0x9F, 0xAA, 0xD2, 0xFF};
  int undefined = 0;
  for (int b = 0; b < 256; ++b) {
    const char32_t cp = Cp1253ToUnicode(static_cast<unsigned char>(b));
    if (cp == 0xFFFD) {
      ++undefined;
      continue;
    }
    EXPECT_EQ(UnicodeToCp1253(cp), b) << b;
  }
  EXPECT_EQ(undefined, 17);
  for (unsigned char b : undefinedBytes) EXPECT_EQ(Cp1253ToUnicode(b), 0xFFFD) << int(b);
}

TEST(Cp1253, TextsConvertWithQuestionMarksForWhatCannotBeHeld) {
  EXPECT_EQ(Utf8ToCp1253("ΑΒΓ abc"), "\xC1\xC2\xC3 abc");
  EXPECT_EQ(Utf8ToCp1253("日本"), "??");
  EXPECT_EQ(Utf8ToCp1253("Ж"), "?");
  // Greek question mark and ano teleia are their canonical equivalents, not lost.
  EXPECT_EQ(Utf8ToCp1253("\u037E\u0387"), ";\xB7");
  // Malformed UTF-8: a lone continuation byte, a truncated sequence, an overlong form.
  EXPECT_EQ(Utf8ToCp1253("a\x80"
                         "b"),
            "a?b");
  EXPECT_EQ(Utf8ToCp1253("a\xCE"), "a?");
  EXPECT_EQ(Utf8ToCp1253("\xC0\xAF"), "?");
  EXPECT_EQ(Cp1253ToUtf8("\xC1\x80\xFF"), "Α€\uFFFD");
}

TEST(Cp1253, Utf16TextsTakeOneQuestionMarkForEachCharacterTheyCannotHold) {
  EXPECT_EQ(Cp1253ToUtf16("\xC1\xDC \x80\xFF"), u"Αά €\uFFFD");
  EXPECT_EQ(Utf16ToCp1253(u"Αά €;·"), "\xC1\xDC \x80;\xB7");
  EXPECT_EQ(Utf16ToCp1253(u"\u037E\u0387"), ";\xB7");
  // A pair for one character beyond the plane, a lone high and a lone low surrogate.
  EXPECT_EQ(Utf16ToCp1253(u"a\U0001F600b"), "a?b");
  EXPECT_EQ(Utf16ToCp1253(std::u16string{u'a', char16_t{0xD83D}, u'b'}), "a?b");
  EXPECT_EQ(Utf16ToCp1253(std::u16string{char16_t{0xDE00}, char16_t{0xD83D}}), "??");
}

}  // namespace
}  // namespace halyard
