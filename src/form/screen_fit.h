#pragma once
// Keeps a fixed-size window inside the available area of its screen (the screen without its
// panels and docks): moved, never resized, by as little as it takes.

class QPoint;
class QRect;
class QWidget;

namespace halyard {

// Where a window's frame goes so that it lies inside `available`. The right and bottom edges
// come in first and then the top-left corner, so that a frame larger than the area keeps its
// top-left corner in view. A frame that fits stays where it is.
QPoint FittedFramePosition(const QRect& frame, const QRect& available);

// Moves the window so that its frame fits the available area of its screen.
void KeepOnScreen(QWidget& window);

}  // namespace halyard
