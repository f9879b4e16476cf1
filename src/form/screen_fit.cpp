#include "form/screen_fit.h"

#include <algorithm>

namespace halyard {
namespace {

// The start of a span [start, start + length) moved into [low, high), its low end first.
int Fitted(int start, int length, int low, int high) {
  return std::max(std::min(start, high - length), low);
}

bool Inside(const Rect& inner, const Rect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.Right() <= outer.Right() &&
         inner.Bottom() <= outer.Bottom();
}

}  // namespace

Rect FittedFrame(const Rect& frame, const Rect& available) {
  Rect fitted = frame;
  fitted.left = Fitted(frame.left, frame.width, available.left, available.Right());
  fitted.top = Fitted(frame.top, frame.height, available.top, available.Bottom());
  return fitted;
}

Rect FittedView(const Rect& client, int roomWidth, int roomHeight, int bar) {
  // A bar along one side takes room from the other: each can make the other needed.
  bool beside = client.height > roomHeight;
  bool below = client.width > roomWidth;
  for (int round = 0; round < 2; ++round) {
    beside = beside || client.height + (below ? bar : 0) > roomHeight;
    below = below || client.width + (beside ? bar : 0) > roomWidth;
  }
  return {0, 0, std::min(client.width + (beside ? bar : 0), std::max(roomWidth, 0)),
          std::min(client.height + (below ? bar : 0), std::max(roomHeight, 0))};
}

void KeepWindowOnScreen(FormWindow& window) {
  const Rect area = window.WorkArea();
  if (area.Empty()) return;
  Rect frame = window.Frame();
  const Rect view = window.View();
  const Rect fitted =
      FittedView(window.ClientArea(), area.width - (frame.width - view.width),
                 area.height - (frame.height - view.height), window.ScrollBarBreadth());
  if (fitted != view) {
    window.SetView(fitted.width, fitted.height);
    frame = window.Frame();
  }
  const Rect placed = FittedFrame(frame, area);
  if (placed != frame) window.MoveFrame(placed.left, placed.top);
}

bool FrameFitsAt(const FormWindow& window, int left, int top) {
  const Rect area = window.WorkAreaAt(left, top);
  Rect frame = window.Frame();
  frame.left = left;
  frame.top = top;
  return !area.Empty() && Inside(frame, area);
}

}  // namespace halyard
