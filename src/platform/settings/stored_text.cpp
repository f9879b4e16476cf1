#include "platform/settings/stored_text.h"

#include "support/cp1253.h"

namespace halyard {
namespace {

constexpr char32_t kUndefined = 0xFFFD;
constexpr char32_t kKeptByteBase = 0xF700;

// U+F780..U+F7FF in UTF-8: EF 9E 80 .. EF 9F BF.
bool IsKeptByte(std::string_view s, std::size_t i) {
  return i + 2 < s.size() && static_cast<unsigned char>(s[i]) == 0xEF &&
         (static_cast<unsigned char>(s[i + 1]) & 0xFE) == 0x9E &&
         (static_cast<unsigned char>(s[i + 2]) & 0xC0) == 0x80;
}

}  // namespace

std::string StoredText(std::string_view cp1253) {
  std::string out;
  out.reserve(cp1253.size() * 2);
  for (char c : cp1253) {
    const auto byte = static_cast<unsigned char>(c);
    if (Cp1253ToUnicode(byte) == kUndefined) {
      const char32_t kept = kKeptByteBase + byte;
      out += static_cast<char>(0xE0 | (kept >> 12));
      out += static_cast<char>(0x80 | ((kept >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (kept & 0x3F));
    } else {
      out += Cp1253ToUtf8(std::string_view(&c, 1));
    }
  }
  return out;
}

std::string TextFromStore(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t start = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    if (!IsKeptByte(utf8, i)) {
      ++i;
      continue;
    }
    out += Utf8ToCp1253(utf8.substr(start, i - start));
    const char32_t kept = ((static_cast<unsigned char>(utf8[i + 1]) & 0x3F) << 6) |
                          (static_cast<unsigned char>(utf8[i + 2]) & 0x3F);
    out += static_cast<char>(kept & 0xFF);
    i += 3;
    start = i;
  }
  out += Utf8ToCp1253(utf8.substr(start));
  return out;
}

}  // namespace halyard
