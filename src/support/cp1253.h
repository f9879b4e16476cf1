#pragma once
// Windows-1253 (Greek) code page, the byte encoding of every document text, and the UTF-8 that
// the desktop and the settings file speak.

#include <cstddef>
#include <string>
#include <string_view>

namespace halyard {

// The Unicode code point of one Windows-1253 byte. The bytes the code page leaves undefined
// (0x81, 0x88, 0x8A, 0x8C-0x90, 0x98, 0x9A, 0x9C-0x9F, 0xAA, 0xD2, 0xFF) give U+FFFD.
char32_t Cp1253ToUnicode(unsigned char byte);

// The Windows-1253 byte of one code point; '?' when the code page cannot hold it.
// U+037E (Greek question mark) and U+0387 (ano teleia) are taken as ';' and U+00B7.
unsigned char UnicodeToCp1253(char32_t codePoint);

// Whole texts: Windows-1253 bytes to UTF-8 for display, and UTF-8 typed text to bytes.
// Malformed UTF-8 sequences become '?'.
std::string Cp1253ToUtf8(std::string_view bytes);
std::string Utf8ToCp1253(std::string_view utf8);

// Whole texts as UTF-16, the text of the Windows desktop's own calls. A character outside the Basic
// Multilingual Plane (a surrogate pair) becomes one '?', as does a lone surrogate.
std::u16string Cp1253ToUtf16(std::string_view bytes);
std::string Utf16ToCp1253(std::u16string_view utf16);

// Appends one code point as UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint);

// The replacement character, which stands for a malformed sequence.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Reads the code point at `i` of UTF-8 text and moves `i` past it; a malformed sequence gives
// kReplacementCharacter and moves past its first byte or the bytes read so far.
char32_t NextUtf8(std::string_view text, std::size_t& i);

// UTF-8 text as it may be shown on a terminal or in a log: every control character (C0, DEL and
// C1) and every byte that is not UTF-8 written as an escape, "\x1B", "\u009B", so that a text a
// user typed or a file name can neither move the cursor nor start a line of its own.
std::string ShownText(std::string_view utf8);

}  // namespace halyard
