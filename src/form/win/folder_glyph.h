#pragma once
// The glyph of the open-folder button BitBtn1: a 16 x 16 open folder with a curved arrow.

#include <windows.h>

namespace halyard {

// A new icon of the glyph, with transparent corners; the caller destroys it (DestroyIcon).
HICON MakeOpenFolderIcon();

}  // namespace halyard
