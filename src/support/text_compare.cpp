#include "support/text_compare.h"

#include <algorithm>

namespace halyard {
namespace {

// The capital of a Windows-1253 letter; other bytes stand as they are.
unsigned char Fold(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 'a' && b <= 'z') return static_cast<unsigned char>(b - 32);
  if (b >= 0xE1 && b <= 0xFB && b != 0xF2)
    return static_cast<unsigned char>(b - 32);  // α..ϋ, not ς
  if (b == 0xF2) return 0xD3;                   // ς -> Σ
  switch (b) {                                  // accented small letters
    case 0xDC:
      return 0xA2;  // ά -> Ά
    case 0xDD:
      return 0xB8;  // έ -> Έ
    case 0xDE:
      return 0xB9;  // ή -> Ή
    case 0xDF:
      return 0xBA;  // ί -> Ί
    case 0xFC:
      return 0xBC;  // ό -> Ό
    case 0xFD:
      return 0xBE;  // ύ -> Ύ
    case 0xFE:
      return 0xBF;  // ώ -> Ώ
    default:
      return b;
  }
}

}  // namespace

bool TextEqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Fold(x) == Fold(y); });
}

bool TextStartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && TextEqualNoCase(text.substr(0, prefix.size()), prefix);
}

bool TextLess(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Fold(x) < Fold(y); });
}

}  // namespace halyard
