#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace halyard {

// Appends one code point as UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint);

// The replacement character, which stands for a malformed sequence.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Reads the code point at `i` of UTF-8 text and moves `i` past it; a malformed sequence gives
// kReplacementCharacter and moves past its first byte or the bytes read so far.
char32_t NextUtf8(std::string_view text, std::size_t& i);

}  // namespace halyard
