#pragma once
// Keeps a fixed-size window inside the work area of its screen (the screen without its panels
// and task bars): moved, never resized, by as little as it takes.

#include "form/form_window.h"

namespace halyard {

// Where a window's frame goes so that it lies inside `available`: the left and top of the
// frame moved. The right and bottom edges come in first and then the top-left corner, so that
// a frame larger than the area keeps its top-left corner in view. A frame that fits stays.
Rect FittedFrame(const Rect& frame, const Rect& available);

}  // namespace halyard
