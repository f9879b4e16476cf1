#include "form/qt/status_label.h"

#include "form/qt/form_text.h"

#include <algorithm>

#include <QLabel>

#include "support/cp1253.h"

namespace halyard {

StatusLabel::StatusLabel(QLabel& label)
    : label_(label),
      text_(Encode(label.text())),
      ticks_([] { return std::chrono::steady_clock::now(); }) {
  timer_.setSingleShot(true);
  QObject::connect(&timer_, &QTimer::timeout, &label_, [this] { Show(); });
}

void StatusLabel::SetText(std::string_view text) {
  if (text == text_) return;
  text_ = text;
  pending_ = true;
  ShowLater(ticks_());
}

void StatusLabel::RedrawNow() {
  const TimePoint now = ticks_();
  if (now - lastShown_ >= kInterval) {
    Show();
    label_.repaint();
  } else {
    ShowLater(now);
  }
}

void StatusLabel::ShowLater(TimePoint now) {
  if (!pending_ || timer_.isActive()) return;
  const auto wait =
      std::chrono::duration_cast<std::chrono::milliseconds>(kInterval - (now - lastShown_));
  timer_.start(std::clamp(wait, std::chrono::milliseconds(0), kInterval));
}

void StatusLabel::Show() {
  timer_.stop();
  lastShown_ = ticks_();
  pending_ = false;
  // The label grows to its text from its left edge, and never shrinks back, up to its maximum
  // width; a longer text loses its middle, so that its start and its end both show.
  label_.setText(
      label_.fontMetrics().elidedText(Decode(text_), Qt::ElideMiddle, label_.maximumWidth()));
  if (const int width = label_.sizeHint().width(); width > label_.width())
    label_.resize(width, label_.height());
}

}  // namespace halyard
