#pragma once
// The seam for "now" and for waiting, so tests and scripted runs can pin time.

#include <cstdint>
#include <ctime>
#include <string>

namespace halyard {

struct LocalTime {
  int year = 1970, month = 1, day = 1;  // month and day from 1
  int hour = 0, minute = 0, second = 0;
  bool operator==(const LocalTime&) const = default;
};

// "yyyy-mm-dd hh:mm:ss", as the command line's --now takes a time and the manifest records it.
std::string TimeText(const LocalTime& time);

// The local time of a calendar time, by the time zone's rules.
LocalTime LocalTimeOf(std::time_t time);

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime Now() const = 0;              // local wall-clock time
  virtual std::int64_t EpochSeconds() const = 0;  // calendar time, for seeding
  virtual void SleepMs(std::int32_t ms) = 0;      // blocks the caller
};

class SystemClock final : public Clock {
 public:
  LocalTime Now() const override;
  std::int64_t EpochSeconds() const override;
  void SleepMs(std::int32_t ms) override;
};

// A clock that stands still; sleeps are counted, not waited.
class FixedClock final : public Clock {
 public:
  explicit FixedClock(LocalTime now, std::int64_t epoch = 0) : now_(now), epoch_(epoch) {}
  LocalTime Now() const override { return now_; }
  std::int64_t EpochSeconds() const override { return epoch_; }
  void SleepMs(std::int32_t ms) override {
    sleptMs_ += ms;
    ++sleeps_;
  }

  void Set(LocalTime now) { now_ = now; }
  std::int64_t SleptMs() const { return sleptMs_; }
  int Sleeps() const { return sleeps_; }

 private:
  LocalTime now_;
  std::int64_t epoch_;
  std::int64_t sleptMs_ = 0;
  int sleeps_ = 0;
};

}  // namespace halyard
