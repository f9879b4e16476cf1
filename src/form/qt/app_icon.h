#pragma once
// The program's icon, drawn rather than loaded, so the window and the installed desktop entry
// show the same picture without an image file to find at run time.

#include <QIcon>
#include <QImage>

namespace halyard {

// The icon at `size` x `size` pixels: a sheet of fixed-width lines with its data line in red,
// hoisted on a halyard.
QImage ApplicationIconImage(int size);
QIcon ApplicationIcon();

}  // namespace halyard
