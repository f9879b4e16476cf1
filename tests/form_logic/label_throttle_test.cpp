// The progress label's throttle: at most one showing an interval, and the last text always.

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "form/label_throttle.h"

namespace halyard::test {
namespace {

using std::chrono::milliseconds;

class LabelThrottleTest : public testing::Test {
 protected:
  LabelThrottleTest() {
    throttle_.SetTicks([this] { return now_; });
  }
  std::vector<std::string> shown_;
  int paints_ = 0;
  std::vector<milliseconds> timers_;  // the waits asked for, in order
  bool timerOn_ = false;
  LabelThrottle::TimePoint now_ = LabelThrottle::TimePoint{} + std::chrono::hours(1);
  LabelThrottle throttle_{"Status",
                          {.show = [this](const std::string& text) { shown_.push_back(text); },
                           .paint = [this] { ++paints_; },
                           .startTimer =
                               [this](milliseconds wait) {
                                 EXPECT_FALSE(timerOn_) << "one timer at a time";
                                 timerOn_ = true;
                                 timers_.push_back(wait);
                               },
                           .stopTimer = [this] { timerOn_ = false; }}};
};

TEST_F(LabelThrottleTest, AtMostOneShowingAnIntervalAndTheLastTextAlwaysShows) {
  for (int count = 1; count <= 100; ++count) {
    throttle_.SetText(std::to_string(count));
    throttle_.RedrawNow();
    now_ += milliseconds(1);
  }
  EXPECT_EQ(shown_, (std::vector<std::string>{"1", "34", "67", "100"}));
  EXPECT_EQ(paints_, 4);
  EXPECT_EQ(throttle_.Text(), "100");
  EXPECT_FALSE(timerOn_);  // shown by RedrawNow, the timer stopped

  // A text between showings waits for the rest of the interval, then shows without a paint of
  // its own; the same text again is nothing.
  throttle_.SetText("101");
  ASSERT_TRUE(timerOn_);
  EXPECT_EQ(timers_.back(), milliseconds(33 - 1));
  throttle_.SetText("101");
  timerOn_ = false;
  throttle_.Due();
  EXPECT_EQ(shown_.back(), "101");
  EXPECT_EQ(paints_, 4);
  throttle_.SetText("101");
  EXPECT_EQ(shown_.size(), 5u);
}

}  // namespace
}  // namespace halyard::test
