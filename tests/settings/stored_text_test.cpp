/*
 * Checks the conversion between the store's UTF-8 and Windows-1253 bytes in both directions.
 */
#include "platform/settings/stored_text.h"

#include <gtest/gtest.h>

namespace halyard {
namespace {

TEST(StoredTextTest, CharactersTypedIntoTheFileByHandBecomeWindows1253) {
  EXPECT_EQ(TextFromStore("\xCE\x91\xCF\x82 \xE2\x82\xAC"), "\xC1\xF2 \x80");  // Α, ς, €
  EXPECT_EQ(TextFromStore("\xE4\xB8\xAD \xC3\xA9"), "? ?") << "not in the code page";
  // An undefined byte b is kept as U+F700 + b, so 0x81 is U+F781.
  EXPECT_EQ(TextFromStore("\xEF\x9E\x81\xEF\x9F\xBF"), "\x81\xFF") << "the kept undefined bytes";
  EXPECT_EQ(StoredText("\x81\xAA\xD2"), "\xEF\x9E\x81\xEF\x9E\xAA\xEF\x9F\x92");
}

}  // namespace
}  // namespace halyard
