/*
 * Checks the JSON reader and writer behind the settings file, and the conversion between its UTF-8
 * text and the Windows-1253 bytes used by the program. Parsing either yields a whole document or
 * no value, and written text has to survive being read and written again.
 */
#include "platform/settings/json.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/settings/stored_text.h"

namespace halyard {
namespace {

TEST(JsonTest, ReadsTheValuesOfTheGrammar) {
  const auto document = json::Parse(
      " {\"s\": \"a\\\"b\\\\c\\/\\b\\f\\n\\r\\t\\u00e9\\ud83d\\ude00\", \"n\": -0.5e+3, \"z\": 0, "
      "\"a\": [true, false, null, []], \"o\": {}} \n");
  ASSERT_TRUE(document.has_value());
  ASSERT_EQ(document->members.size(), 5u);
  EXPECT_EQ(document->members[0].second.text, "a\"b\\c/\b\f\n\r\t\xC3\xA9\xF0\x9F\x98\x80");
  // A number keeps the spelling it had in the text instead of being converted.
  EXPECT_EQ(document->members[1].second.text, "-0.5e+3");
  EXPECT_EQ(document->members[3].second.elements.size(), 4u);
  EXPECT_TRUE(document->members[4].second.IsObject());
}

TEST(JsonTest, RefusesWhatIsNotJson) {
  // Covers broken structure, malformed numbers and words, bad escapes, lone surrogates, a raw tab,
  // invalid UTF-8 and a second document after the first.
  for (const char* text : {"",
                           "{",
                           "{\"a\" 1}",
                           "{\"a\": 1,}",
                           "{a: 1}",
                           "[1,]",
                           "01",
                           "1.",
                           "-",
                           "+1",
                           ".5",
                           "1e",
                           "tru",
                           "nulls",
                           "\"\\x\"",
                           "\"\\u12\"",
                           "\"\\udc00\"",
                           "\"\\ud800\"",
                           "\"\\ud800\\u0041\"",
                           "\"tab\there\"",
                           "\"\xC3\"",
                           "\"\xC0\x80\"",
                           "\"\xED\xA0\x80\"",
                           "{} {}",
                           "'a'"}) {
    EXPECT_FALSE(json::Parse(text).has_value()) << text;
  }
  // Nesting is limited: 64 levels pass and 66 are refused.
  EXPECT_TRUE(json::Parse(std::string(64, '[') + std::string(64, ']')).has_value());
  EXPECT_FALSE(json::Parse(std::string(66, '[') + std::string(66, ']')).has_value()) << "too deep";
}

TEST(JsonTest, WritesWhatItReadsBack) {
  std::string awkward = "quote \" backslash \\ slash / del \x7F";
  // Adds each control character from 1 to 31, which JSON allows in a string only when escaped.
  for (char c = 1; c < 0x20; ++c) awkward += c;
  json::Value document = json::Value::Object();
  document.members.emplace_back("text", json::Value::String(awkward));
  document.members.emplace_back("number", json::Value::Integer(-2147483648LL));
  document.members.emplace_back("empty", json::Value::Object());
  const std::string written = json::Write(document);
  // DEL may legally stand raw in JSON, but the writer escapes it.
  EXPECT_EQ(written.find('\x7F'), std::string::npos);
  const auto back = json::Parse(written);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->members[0].second.text, awkward);
  EXPECT_EQ(back->members[1].second.text, "-2147483648");
  // Writing the parsed document again gives the same text, so repeated saves do not alter it.
  EXPECT_EQ(json::Write(*back), written);
}

TEST(StoredTextTest, CharactersTypedIntoTheFileByHandBecomeWindows1253) {
  EXPECT_EQ(TextFromStore("\xCE\x91\xCF\x82 \xE2\x82\xAC"), "\xC1\xF2 \x80");  // Α, ς, €
  EXPECT_EQ(TextFromStore("\xE4\xB8\xAD \xC3\xA9"), "? ?") << "not in the code page";
  // A byte b that the code page leaves undefined is kept as the character U+F700 + b: 81 is
  // U+F781, stored as EF 9E 81.
  EXPECT_EQ(TextFromStore("\xEF\x9E\x81\xEF\x9F\xBF"), "\x81\xFF") << "the kept undefined bytes";
  EXPECT_EQ(StoredText("\x81\xAA\xD2"), "\xEF\x9E\x81\xEF\x9E\xAA\xEF\x9F\x92");
}

}  // namespace
}  // namespace halyard
