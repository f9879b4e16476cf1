#include "support/clock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace halyard {
namespace {

// Asked again and again, the clock gives the local time of the second it is asked in, also
// once the second has moved on (about a second of asking).
TEST(SystemClockTest, NowIsTheLocalTimeOfTheSecondItIsAskedIn) {
  const SystemClock clock;
  const std::time_t first = std::time(nullptr);
  int moves = 0, checked = 0;
  for (std::time_t seen = first; moves < 1 && std::time(nullptr) < first + 3;) {
    const std::time_t before = std::time(nullptr);
    const LocalTime now = clock.Now();
    if (std::time(nullptr) != before) continue;  // the second moved while asking
    ASSERT_EQ(now, LocalTimeOf(before)) << "at " << before;
    ++checked;
    if (before != seen) ++moves, seen = before;
  }
  EXPECT_EQ(moves, 1);
  EXPECT_GT(checked, 2);
}

}  // namespace
}  // namespace halyard
