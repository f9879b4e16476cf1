#include "form/screen_fit.h"

#include <algorithm>

namespace halyard {
namespace {

// The start of a span [start, start + length) moved into [low, high), its low end first.
int Fitted(int start, int length, int low, int high) {
  return std::max(std::min(start, high - length), low);
}

}  // namespace

Rect FittedFrame(const Rect& frame, const Rect& available) {
  Rect fitted = frame;
  fitted.left = Fitted(frame.left, frame.width, available.left, available.Right());
  fitted.top = Fitted(frame.top, frame.height, available.top, available.Bottom());
  return fitted;
}

}  // namespace halyard
