#include "support/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

namespace halyard {

std::string TimeText(const LocalTime& t) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

LocalTime LocalTimeOf(std::time_t t) {
  std::tm tm{};
#ifdef _WIN32
  localtime_s(&tm, &t);
#else
  localtime_r(&t, &tm);
#endif
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

LocalTime SystemClock::Now() const {
  const std::time_t t = std::time(nullptr);
  // The local time of the last second asked for on this thread: a run asks at every document,
  // and turning the calendar time into the local one goes through the time zone's rules.
  thread_local bool known = false;
  thread_local std::time_t lastSecond = 0;
  thread_local LocalTime last;
  if (known && t == lastSecond) return last;
  last = LocalTimeOf(t);
  lastSecond = t;
  known = true;
  return last;
}

std::int64_t SystemClock::EpochSeconds() const {
  return static_cast<std::int64_t>(std::time(nullptr));
}

void SystemClock::SleepMs(std::int32_t ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace halyard
