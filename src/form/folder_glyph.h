#pragma once
// The design's glyph of the open-folder button BitBtn1: 16 x 16 pixels of an open folder with a
// curved arrow, one text a row, ' ' a transparent pixel and each other letter a colour. Each
// face draws it with its own toolkit.

#include <array>
#include <cstdint>
#include <string_view>

namespace halyard {

inline constexpr int kFolderGlyphSize = 16;

// clang-format off
inline constexpr std::array<std::string_view, kFolderGlyphSize> kFolderGlyphRows = {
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

// A pixel of the glyph as 0xAARRGGBB; 0 for a transparent one.
constexpr std::uint32_t FolderGlyphPixel(char key) {
  switch (key) {
    case '.':
      return 0xFF000000;  // outline
    case 'y':
      return 0xFFF4D35E;  // the folder
    case 'o':
      return 0xFFC9952C;  // its open flap
    case 'b':
      return 0xFF1F4FB4;  // the arrow
    default:
      return 0;
  }
}

}  // namespace halyard
