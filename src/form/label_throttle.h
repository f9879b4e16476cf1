#pragma once
// When the progress label of a run shows its text. A run sets the text once or twice per batch
// and asks for it to be redrawn at once; painting each time would cost more than making the
// documents. So the label takes a new text at most once a thirtieth of a second: at once when
// the last showing is that old, otherwise when a timer says it is, so that the last text always
// shows. The face shows, paints and keeps the one timer; this decides when.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace halyard {

class LabelThrottle {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  using Ticks = std::function<TimePoint()>;
  static constexpr std::chrono::milliseconds kInterval{33};

  // What the face does when told: put the text into its label, paint the label now, start its
  // one timer (which calls Due() once after the wait) and stop it.
  struct Face {
    std::function<void(const std::string& text)> show;
    std::function<void()> paint;
    std::function<void(std::chrono::milliseconds wait)> startTimer;
    std::function<void()> stopTimer;
  };

  // `text`: the label's text at the start (Windows-1253 bytes), shown already.
  LabelThrottle(std::string text, Face face);

  // Kept whole; shown within an interval.
  void SetText(std::string_view text);
  const std::string& Text() const { return text_; }
  // Shows and paints the text now when the last showing is an interval old, else soon after.
  void RedrawNow();
  // The face's timer has come.
  void Due();

  // The time source.
  void SetTicks(Ticks ticks) { ticks_ = std::move(ticks); }

 private:
  void Show();
  void ShowLater(TimePoint now);

  std::string text_;
  Face face_;
  bool pending_ = false;
  bool timerSet_ = false;
  Ticks ticks_;
  TimePoint lastShown_{};
};

}  // namespace halyard
