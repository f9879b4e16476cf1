/*
 * Paces a label's showings with two flags, one for a text not yet shown and one for a running
 * timer; Show() clears both, whichever path led to it.
 */
#include "form/label_throttle.h"

#include <algorithm>

namespace halyard {

LabelThrottle::LabelThrottle(std::string text, Face face)
    : text_(std::move(text)),
      face_(std::move(face)),
      ticks_([] { return std::chrono::steady_clock::now(); }) {}

void LabelThrottle::SetText(std::string_view text) {
  if (text == text_) return;
  text_ = text;
  pending_ = true;
  ShowLater(ticks_());
}

void LabelThrottle::RedrawNow() {
  const TimePoint now = ticks_();
  if (now - lastShown_ >= kInterval) {
    Show();
    face_.paint();
  } else {
    ShowLater(now);
  }
}

void LabelThrottle::Due() {
  // Cleared first, so that Show() does not stop a timer that has already run out.
  timerSet_ = false;
  Show();
}

void LabelThrottle::ShowLater(TimePoint now) {
  if (!pending_ || timerSet_) return;
  // Last shown 10 ms ago, the wait is 23 ms; 50 ms ago, it is -17, clamped to 0.
  const auto wait =
      std::chrono::duration_cast<std::chrono::milliseconds>(kInterval - (now - lastShown_));
  timerSet_ = true;
  face_.startTimer(std::clamp(wait, std::chrono::milliseconds(0), kInterval));
}

void LabelThrottle::Show() {
  if (timerSet_) {
    timerSet_ = false;
    face_.stopTimer();
  }
  lastShown_ = ticks_();
  pending_ = false;
  face_.show(text_);
}

}  // namespace halyard
