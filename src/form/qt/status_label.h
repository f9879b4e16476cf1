#pragma once
// The progress label of a run. A run sets its text once or twice per batch and asks for it to
// be redrawn at once; painting each time would cost more than making the documents. So the
// label takes a new text at most once a thirtieth of a second: at once when the last showing is
// that old, otherwise at a turn of the event loop when it is, so the last text always shows.
// A text wider than the label's maximum width is shown shortened in the middle.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include <QTimer>

class QLabel;

namespace halyard {

class StatusLabel {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  using Ticks = std::function<TimePoint()>;
  static constexpr std::chrono::milliseconds kInterval{33};

  explicit StatusLabel(QLabel& label);

  // Windows-1253 bytes, kept whole; shown within an interval.
  void SetText(std::string_view text);
  const std::string& Text() const { return text_; }
  // Shows and paints the text now when the last showing is an interval old, else soon after.
  void RedrawNow();

  // The time source of the throttle.
  void SetTicks(Ticks ticks) { ticks_ = std::move(ticks); }

 private:
  void Show();
  void ShowLater(TimePoint now);

  QLabel& label_;
  std::string text_;
  bool pending_ = false;
  QTimer timer_;
  Ticks ticks_;
  TimePoint lastShown_{};
};

}  // namespace halyard
