#pragma once
// The progress label of a run, at most about 30 showings a second (LabelThrottle). A text
// wider than the label's maximum width is shown shortened in the middle.

#include <memory>
#include <string>
#include <string_view>

#include <QTimer>

#include "form/label_throttle.h"

class QLabel;

namespace halyard {

class StatusLabel {
 public:
  explicit StatusLabel(QLabel& label);

  // Windows-1253 bytes, kept whole; shown within an interval.
  void SetText(std::string_view text) { throttle_->SetText(text); }
  const std::string& Text() const { return throttle_->Text(); }
  // Shows and paints the text now when the last showing is an interval old, else soon after.
  void RedrawNow() { throttle_->RedrawNow(); }

  // The time source of the throttle.
  void SetTicks(LabelThrottle::Ticks ticks) { throttle_->SetTicks(std::move(ticks)); }

 private:
  void Show(const std::string& text);

  QLabel& label_;
  QTimer timer_;
  std::unique_ptr<LabelThrottle> throttle_;
};

}  // namespace halyard
