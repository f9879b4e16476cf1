#include "form/qt/status_label.h"

#include <QLabel>

#include "form/qt/form_text.h"

namespace halyard {

StatusLabel::StatusLabel(QLabel& label) : label_(label) {
  timer_.setSingleShot(true);
  throttle_ = std::make_unique<LabelThrottle>(
      Encode(label.text()),
      LabelThrottle::Face{
          .show = [this](const std::string& text) { Show(text); },
          .paint = [this] { label_.repaint(); },
          .startTimer = [this](std::chrono::milliseconds wait) { timer_.start(wait); },
          .stopTimer = [this] { timer_.stop(); }});
  QObject::connect(&timer_, &QTimer::timeout, &label_, [this] { throttle_->Due(); });
}

// The label grows to its text from its left edge, and never shrinks back, up to its maximum
// width; a longer text loses its middle, so that its start and its end both show.
void StatusLabel::Show(const std::string& text) {
  label_.setText(
      label_.fontMetrics().elidedText(Decode(text), Qt::ElideMiddle, label_.maximumWidth()));
  if (const int width = label_.sizeHint().width(); width > label_.width())
    label_.resize(width, label_.height());
}

}  // namespace halyard
