#pragma once
// Keeps a window inside the work area of its screen (the screen without its panels and task
// bars): moved by as little as it takes, and where the screen has no room for the whole form,
// showing as much of it as fits, the form scrolling within the window.

#include "form/form_window.h"

namespace halyard {

// Where a window's frame goes so that it lies inside `available`: the left and top of the
// frame moved. The right and bottom edges come in first and then the top-left corner, so that
// a frame larger than the area keeps its top-left corner in view. A frame that fits stays.
Rect FittedFrame(const Rect& frame, const Rect& available);

// The part of a client area a window shows when `roomWidth` x `roomHeight` is what its screen
// leaves inside the frame: the whole client area where it fits; otherwise as much as fits, with
// a scroll bar `bar` pixels wide beside it when it is too high (the window wider by the bar
// where there is room) and one below it when it is too wide.
Rect FittedView(const Rect& client, int roomWidth, int roomHeight, int bar);

// The window's view fitted to the work area of its screen, and then its frame moved inside it.
// Nothing changes for a window that lies inside; nothing at all when the face cannot tell the
// work area.
void KeepWindowOnScreen(FormWindow& window);

// Whether the window's frame, with its top-left corner at `left`, `top`, lies inside the work
// area of the screen there.
bool FrameFitsAt(const FormWindow& window, int left, int top);

}  // namespace halyard
