#pragma once
// The progress label of a run, as the Qt face's StatusLabel keeps it. A run sets its text once or
// twice per batch and asks for it to be redrawn at once; painting each time would cost more than
// making the documents. So the label takes a new text at most once a thirtieth of a second: at
// once when the last showing is that old, otherwise when a timer of the window says it is, so
// the last text always shows. The label grows to its text from its left edge up to its maximum
// width, and never shrinks back; a longer text loses its middle, so that its start and its end
// both show.

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace halyard {

// The longest start and end of `text` around an ellipsis that `width` says fit in
// `maxWidth` pixels; the text itself when it fits whole.
std::wstring ElideMiddle(const std::wstring& text, int maxWidth,
                         const std::function<int(const std::wstring&)>& width);

class StatusLabel {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  using Ticks = std::function<TimePoint()>;
  static constexpr std::chrono::milliseconds kInterval{33};

  // `label` is the STATIC control; `timerWindow` receives WM_TIMER with `timerId` and hands it
  // to OnTimer().
  StatusLabel(HWND label, int maxWidth, HWND timerWindow, UINT_PTR timerId);

  // Windows-1253 bytes, kept whole; shown within an interval.
  void SetText(std::string_view text);
  const std::string& Text() const { return text_; }
  // Shows and paints the text now when the last showing is an interval old, else soon after.
  void RedrawNow();
  void OnTimer();

  // The time source of the throttle.
  void SetTicks(Ticks ticks) { ticks_ = std::move(ticks); }

 private:
  void Show();
  void ShowLater(TimePoint now);
  int TextWidth(const std::wstring& text) const;

  HWND label_;
  int maxWidth_;
  HWND timerWindow_;
  UINT_PTR timerId_;
  std::string text_;
  bool pending_ = false;
  bool timerSet_ = false;
  Ticks ticks_;
  TimePoint lastShown_{};
};

}  // namespace halyard
