#include "form/tab_chain.h"

#include <QRadioButton>
#include <QWidget>

namespace halyard {
namespace {

// Whether some of the widget's area survives the clipping of every parent up to its window.
bool ShownInWindow(const QWidget& widget) {
  QRect area = widget.rect();
  for (const QWidget* w = &widget; !w->isWindow(); w = w->parentWidget()) {
    area.translate(w->pos());
    area &= w->parentWidget()->rect();
    if (area.isEmpty()) return false;
  }
  return true;
}

// A group of radio buttons (those of one box) is one stop, at its selected button, as on every
// desktop; the arrow keys choose within the group. A group with none selected stops at each.
bool TakesTab(const QWidget& stop) {
  const auto* radio = qobject_cast<const QRadioButton*>(&stop);
  if (!radio || !radio->autoExclusive()) return (stop.focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
  if (radio->isChecked()) return true;
  for (const QRadioButton* other :
       stop.parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
    if (other->autoExclusive() && other->isChecked()) return false;
  }
  return true;
}

}  // namespace

bool TabChain::Reachable(const QWidget& stop) {
  return stop.isEnabled() && stop.isVisibleTo(stop.window()) && TakesTab(stop) &&
         ShownInWindow(stop);
}

QWidget* TabChain::Next(const QWidget* focus, bool forward) const {
  const int count = static_cast<int>(stops_.size());
  int at = -1;
  for (int k = 0; k < count && focus; ++k) {
    if (stops_[k] == focus || stops_[k]->isAncestorOf(focus)) {
      at = k;
      break;
    }
  }
  if (at < 0) at = forward ? -1 : count;
  const int step = forward ? 1 : -1;
  for (int n = 1; n <= count; ++n) {
    const int k = ((at + step * n) % count + count) % count;
    if (Reachable(*stops_[k])) return stops_[k];
  }
  return nullptr;
}

}  // namespace halyard
