#include "form/screen_fit.h"

#include <algorithm>

#include <QRect>
#include <QScreen>
#include <QWidget>

namespace halyard {
namespace {

// The start of a span [start, start + length) moved into [low, high), its low end first.
int Fitted(int start, int length, int low, int high) {
  return std::max(std::min(start, high - length), low);
}

}  // namespace

QPoint FittedFramePosition(const QRect& frame, const QRect& available) {
  return {
      Fitted(frame.left(), frame.width(), available.left(), available.left() + available.width()),
      Fitted(frame.top(), frame.height(), available.top(), available.top() + available.height())};
}

void KeepOnScreen(QWidget& window) {
  const QScreen* screen = window.screen();
  if (!screen) return;
  const QRect frame = window.frameGeometry();
  const QPoint to = FittedFramePosition(frame, screen->availableGeometry());
  if (to != frame.topLeft()) window.move(to);
}

}  // namespace halyard
