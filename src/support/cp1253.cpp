#include "support/cp1253.h"

#include <array>
#include <cstdint>

namespace halyard {
namespace {

constexpr char32_t kUndefined = 0xFFFD;

// Code points of the bytes 0x80-0xFF.
constexpr std::array<char32_t, 128> kHigh = {
    0x20AC,     kUndefined, 0x201A,     0x0192, 0x201E,     0x2026,     0x2020,     0x2021,  // 80
    kUndefined, 0x2030,     kUndefined, 0x2039, kUndefined, kUndefined, kUndefined, kUndefined,
    kUndefined, 0x2018,     0x2019,     0x201C, 0x201D,     0x2022,     0x2013,     0x2014,  // 90
    kUndefined, 0x2122,     kUndefined, 0x203A, kUndefined, kUndefined, kUndefined, kUndefined,
    0x00A0,     0x0385,     0x0386,     0x00A3, 0x00A4,     0x00A5,     0x00A6,     0x00A7,  // A0
    0x00A8,     0x00A9,     kUndefined, 0x00AB, 0x00AC,     0x00AD,     0x00AE,     0x2015,
    0x00B0,     0x00B1,     0x00B2,     0x00B3, 0x0384,     0x00B5,     0x00B6,     0x00B7,  // B0
    0x0388,     0x0389,     0x038A,     0x00BB, 0x038C,     0x00BD,     0x038E,     0x038F,
    0x0390,     0x0391,     0x0392,     0x0393, 0x0394,     0x0395,     0x0396,     0x0397,  // C0
    0x0398,     0x0399,     0x039A,     0x039B, 0x039C,     0x039D,     0x039E,     0x039F,
    0x03A0,     0x03A1,     kUndefined, 0x03A3, 0x03A4,     0x03A5,     0x03A6,     0x03A7,  // D0
    0x03A8,     0x03A9,     0x03AA,     0x03AB, 0x03AC,     0x03AD,     0x03AE,     0x03AF,
    0x03B0,     0x03B1,     0x03B2,     0x03B3, 0x03B4,     0x03B5,     0x03B6,     0x03B7,  // E0
    0x03B8,     0x03B9,     0x03BA,     0x03BB, 0x03BC,     0x03BD,     0x03BE,     0x03BF,
    0x03C0,     0x03C1,     0x03C2,     0x03C3, 0x03C4,     0x03C5,     0x03C6,     0x03C7,  // F0
    0x03C8,     0x03C9,     0x03CA,     0x03CB, 0x03CC,     0x03CD,     0x03CE,     kUndefined,
};

}  // namespace

char32_t Cp1253ToUnicode(unsigned char byte) {
  return byte < 0x80 ? char32_t{byte} : kHigh[byte - 0x80];
}

unsigned char UnicodeToCp1253(char32_t codePoint) {
  if (codePoint < 0x80) return static_cast<unsigned char>(codePoint);
  if (codePoint == 0x037E) return ';';
  if (codePoint == 0x0387) codePoint = 0x00B7;
  if (codePoint == kUndefined) return '?';
  // The Greek block maps by offset except for the few holes the table marks.
  if (codePoint >= 0x0384 && codePoint <= 0x03CE) {
    const auto byte = static_cast<unsigned char>(codePoint - 0x0384 + 0xB4);
    if (byte >= 0xB4 && kHigh[byte - 0x80] == codePoint) return byte;
  }
  for (std::size_t k = 0; k < kHigh.size(); ++k) {
    if (kHigh[k] == codePoint) return static_cast<unsigned char>(0x80 + k);
  }
  return '?';
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Cp1253ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) AppendUtf8(out, Cp1253ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

std::string Utf8ToCp1253(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    out += static_cast<char>(UnicodeToCp1253(NextUtf8(utf8, i)));
  }
  return out;
}

std::u16string Cp1253ToUtf16(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  // Every code point of the code page lies in the Basic Multilingual Plane.
  for (char c : bytes) out += static_cast<char16_t>(Cp1253ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

std::string Utf16ToCp1253(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char16_t unit = utf16[i];
    if (unit >= 0xD800 && unit <= 0xDFFF) {
      // A pair stands for one character, which the code page cannot hold.
      if (unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
          utf16[i + 1] <= 0xDFFF)
        ++i;
      out += '?';
    } else {
      out += static_cast<char>(UnicodeToCp1253(unit));
    }
  }
  return out;
}

char32_t NextUtf8(std::string_view s, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(s[i++]);
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t cp = 0;
  char32_t least = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, least = 0x10000;
  } else {
    return kReplacementCharacter;
  }
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size()) return kReplacementCharacter;
    const auto next = static_cast<unsigned char>(s[i]);
    if ((next & 0xC0) != 0x80) return kReplacementCharacter;
    cp = (cp << 6) | (next & 0x3F);
    ++i;
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacementCharacter;
  return cp;
}

std::string ShownText(std::string_view utf8) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t at = i;
    const char32_t c = NextUtf8(utf8, i);
    const bool stray = c == kReplacementCharacter && utf8.substr(at, i - at) != "\xEF\xBF\xBD";
    if (stray) {
      for (std::size_t k = at; k < i; ++k) {
        const auto byte = static_cast<unsigned char>(utf8[k]);
        out += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
      }
    } else if (c < 0x20 || c == 0x7F) {
      out += {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
    } else if (c >= 0x80 && c <= 0x9F) {
      out += {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
    } else {
      out.append(utf8.substr(at, i - at));
    }
  }
  return out;
}

}  // namespace halyard
