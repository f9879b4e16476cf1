#pragma once
// The progress label of a run, at most about 30 showings a second (LabelThrottle), its timer
// one of the window's. The label grows to its text from its left edge up to its maximum
// width, and never shrinks back; a longer text loses its middle, so that its start and its end
// both show.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "form/label_throttle.h"

namespace halyard {

// The longest start and end of `text` around an ellipsis that `width` says fit in
// `maxWidth` pixels; the text itself when it fits whole.
std::wstring ElideMiddle(const std::wstring& text, int maxWidth,
                         const std::function<int(const std::wstring&)>& width);

class StatusLabel {
 public:
  // `label` is the STATIC control; `timerWindow` receives WM_TIMER with `timerId` and hands it
  // to OnTimer().
  StatusLabel(HWND label, int maxWidth, HWND timerWindow, UINT_PTR timerId);

  // Windows-1253 bytes, kept whole; shown within an interval.
  void SetText(std::string_view text) { throttle_->SetText(text); }
  const std::string& Text() const { return throttle_->Text(); }
  // Shows and paints the text now when the last showing is an interval old, else soon after.
  void RedrawNow() { throttle_->RedrawNow(); }
  void OnTimer() { throttle_->Due(); }

  // The time source of the throttle.
  void SetTicks(LabelThrottle::Ticks ticks) { throttle_->SetTicks(std::move(ticks)); }

 private:
  void Show(const std::string& text);
  int TextWidth(const std::wstring& text) const;

  HWND label_;
  int maxWidth_;
  HWND timerWindow_;
  UINT_PTR timerId_;
  std::unique_ptr<LabelThrottle> throttle_;
};

}  // namespace halyard
