#include "form/win/folder_glyph.h"

#include <array>
#include <cstdint>

#include "form/folder_glyph.h"

namespace halyard {

HICON MakeOpenFolderIcon() {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kFolderGlyphSize;
  info.bmiHeader.biHeight = -kFolderGlyphSize;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HBITMAP color = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!color) return nullptr;
  auto* pixels = static_cast<std::uint32_t*>(bits);
  for (int y = 0; y < kFolderGlyphSize; ++y)
    for (int x = 0; x < kFolderGlyphSize; ++x)
      pixels[y * kFolderGlyphSize + x] = FolderGlyphPixel(kFolderGlyphRows[y][x]);
  // The mask marks the transparent pixels too, for a desktop that draws icons without alpha.
  std::array<std::uint16_t, kFolderGlyphSize> maskRows{};
  for (int y = 0; y < kFolderGlyphSize; ++y) {
    std::uint16_t row = 0;
    for (int x = 0; x < kFolderGlyphSize; ++x)
      if (FolderGlyphPixel(kFolderGlyphRows[y][x]) == 0)
        row |= static_cast<std::uint16_t>(0x8000u >> x);
    // A monochrome bitmap's rows are big-endian words.
    maskRows[y] = static_cast<std::uint16_t>((row >> 8) | (row << 8));
  }
  const HBITMAP mask = CreateBitmap(kFolderGlyphSize, kFolderGlyphSize, 1, 1, maskRows.data());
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
