#include "form/win/folder_glyph.h"

#include <array>
#include <cstdint>

namespace halyard {
namespace {

constexpr int kSize = 16;

// The Qt face's glyph, pixel for pixel: ' ' transparent, then its four colours.
// clang-format off
constexpr std::array<const char*, kSize> kOpenFolder = {
    "                ",
    "                ",
    "          bbb   ",
    "         b   b b",
    "              bb",
    " ....        bbb",
    ".yyyy.          ",
    ".yyyyy.......   ",
    ".yyyyyyyyyyy.   ",
    ".yyy..........  ",
    ".yy.oooooooooo. ",
    ".y.oooooooooo.  ",
    "..oooooooooo.   ",
    "............    ",
    "                ",
    "                ",
};
// clang-format on

// 0xAARRGGBB, as a 32-bit top-down bitmap holds its pixels.
std::uint32_t Pixel(char c) {
  switch (c) {
    case '.':
      return 0xFF000000;
    case 'y':
      return 0xFFF4D35E;
    case 'o':
      return 0xFFC9952C;
    case 'b':
      return 0xFF1F4FB4;
    default:
      return 0;
  }
}

}  // namespace

HICON MakeOpenFolderIcon() {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kSize;
  info.bmiHeader.biHeight = -kSize;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HBITMAP color = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!color) return nullptr;
  auto* pixels = static_cast<std::uint32_t*>(bits);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) pixels[y * kSize + x] = Pixel(kOpenFolder[y][x]);
  // The mask marks the transparent pixels too, for a desktop that draws icons without alpha.
  std::array<std::uint16_t, kSize> maskRows{};
  for (int y = 0; y < kSize; ++y) {
    std::uint16_t row = 0;
    for (int x = 0; x < kSize; ++x)
      if (Pixel(kOpenFolder[y][x]) == 0) row |= static_cast<std::uint16_t>(0x8000u >> x);
    // A monochrome bitmap's rows are big-endian words.
    maskRows[y] = static_cast<std::uint16_t>((row >> 8) | (row << 8));
  }
  const HBITMAP mask = CreateBitmap(kSize, kSize, 1, 1, maskRows.data());
  ICONINFO icon{};
  icon.fIcon = TRUE;
  icon.hbmColor = color;
  icon.hbmMask = mask;
  const HICON made = mask ? CreateIconIndirect(&icon) : nullptr;
  DeleteObject(color);
  if (mask) DeleteObject(mask);
  return made;
}

}  // namespace halyard
