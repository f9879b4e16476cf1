/*
 * Turns the glyph's table into an icon, one pixel per entry.
 */
#include "form/qt/folder_glyph.h"

#include <QImage>
#include <QPixmap>

#include "form/folder_glyph.h"

namespace halyard {

QIcon OpenFolderGlyph() {
  QImage glyph(kFolderGlyphSize, kFolderGlyphSize, QImage::Format_ARGB32);
  // The table is indexed by row first, so y comes before x there, unlike in setPixel.
  for (int y = 0; y < kFolderGlyphSize; ++y)
    for (int x = 0; x < kFolderGlyphSize; ++x)
      glyph.setPixel(
          x, y,
          FolderGlyphPixel(
              kFolderGlyphRows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]));
  return QIcon(QPixmap::fromImage(glyph));
}

}  // namespace halyard
