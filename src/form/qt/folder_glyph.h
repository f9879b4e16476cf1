#pragma once

#include <QIcon>

namespace halyard {

// The 16 x 16 glyph of the open-folder button: an open folder with a curved arrow.
QIcon OpenFolderGlyph();

}  // namespace halyard
