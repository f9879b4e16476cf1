#include "form/qt/folder_glyph.h"

#include <QPixmap>

namespace halyard {
namespace {

// clang-format off
const char* const kOpenFolder[] = {
    "16 16 5 1",
    "  c None",
    ". c #000000",
    "y c #F4D35E",
    "o c #C9952C",
    "b c #1F4FB4",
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

}  // namespace

QIcon OpenFolderGlyph() {
  return QIcon(QPixmap(kOpenFolder));
}

}  // namespace halyard
