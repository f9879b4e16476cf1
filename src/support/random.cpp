#include "support/random.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace halyard {
namespace {

constexpr std::uint64_t kMultiplier = Random::kMultiplier;
constexpr std::uint64_t kIncrement = Random::kIncrement;

std::int32_t High31(std::uint64_t state) {
  return static_cast<std::int32_t>(state >> 33);
}

// Some steps of the generator taken together: state * multiplier + increment.
struct Steps {
  std::uint64_t multiplier = 1, increment = 0;
  std::uint64_t From(std::uint64_t state) const { return state * multiplier + increment; }
};

// The `count` steps that follow one another, as one, by squaring.
Steps StepsOf(std::uint64_t count) {
  Steps total, power{kMultiplier, kIncrement};
  for (; count > 0; count >>= 1) {
    if (count & 1) {
      total.multiplier *= power.multiplier;
      total.increment = total.increment * power.multiplier + power.increment;
    }
    power.increment *= power.multiplier + 1;
    power.multiplier *= power.multiplier;
  }
  return total;
}

// value % n for a 31-bit value, by multiplication (Lemire's method) where the compiler has a
// 128-bit product; a division costs several times more.
#ifdef __SIZEOF_INT128__
__extension__ typedef unsigned __int128 Product;
#endif

class Modulo {
 public:
  explicit Modulo(std::uint32_t n) : n_(n), inverse_(~std::uint64_t{0} / n + 1) {}
  std::uint32_t Of(std::uint32_t value) const {
#ifdef __SIZEOF_INT128__
    const std::uint64_t low = inverse_ * value;
    return static_cast<std::uint32_t>((static_cast<Product>(low) * n_) >> 64);
#else
    return value % n_;
#endif
  }

 private:
  std::uint32_t n_;
  std::uint64_t inverse_;
};

// What is drawn again until accepted: random(n) against n flags.
struct Acceptance {
  Modulo modulo;
  const std::uint8_t* accepted;
  bool Of(std::uint64_t state) const {
    return accepted[modulo.Of(static_cast<std::uint32_t>(High31(state)))] != 0;
  }
};

// How many of the `length` draws after `state` are accepted; several draws are kept under way
// at once, each lane `kLanes` steps ahead of the last, so that their multiplications overlap.
constexpr int kLanes = 8;

std::uint64_t CountAccepted(std::uint64_t state, std::uint64_t length, const Acceptance& rule) {
  const Steps stride = StepsOf(kLanes);
  std::uint64_t lanes[kLanes];
  for (std::uint64_t& lane : lanes) lane = state = state * kMultiplier + kIncrement;
  std::uint64_t count = 0;
  for (std::uint64_t k = 0; k < length; k += kLanes) {
    for (std::uint64_t& lane : lanes) {
      count += rule.Of(lane);
      lane = stride.From(lane);
    }
  }
  return count;
}

// A stretch of the sequence that one core counts at a time (about ten milliseconds of work),
// and the stretches counted together before the sums are looked at.
constexpr std::uint64_t kStretch = std::uint64_t{1} << 22;
static_assert(kStretch % kLanes == 0);
constexpr unsigned kStretchesPerCore = 8;

// Counts the accepted draws of `counts.size()` stretches, the first beginning after `state`,
// on as many cores as there are (the calling thread among them).
void CountStretches(std::uint64_t state, const Acceptance& rule, std::vector<std::uint64_t>& counts,
                    unsigned cores) {
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t j; (j = next++) < counts.size();) {
      counts[j] = CountAccepted(StepsOf(j * kStretch).From(state), kStretch, rule);
    }
  };
  std::vector<std::thread> helpers;
  for (unsigned k = 1; k < cores; ++k) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // fewer helpers; the work gets done all the same
    }
  }
  work();
  for (std::thread& helper : helpers) helper.join();
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
  state_ = seed ^ 0x5DEECE66DULL;
}

std::int32_t Random::Value15() {
  return static_cast<std::int32_t>(Next() >> 49);
}

// Every draw is accepted or not by itself, whichever value it ends, so the state after `count`
// values is that after the draw that is the count-th accepted one; the stretches are counted
// in order until the one that holds it, which is then walked draw by draw.
void Random::SkipAcceptedDraws(std::int32_t n, std::span<const std::uint8_t> accepted,
                               std::uint64_t count) {
  const Acceptance rule{Modulo(static_cast<std::uint32_t>(n)), accepted.data()};
  const auto acceptedValues = static_cast<std::uint64_t>(
      std::count_if(accepted.begin(), accepted.end(), [](std::uint8_t flag) { return flag != 0; }));
  if (acceptedValues == 0) return;  // nothing would ever be accepted
  const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, 64u);
  std::vector<std::uint64_t> counts;
  for (;;) {
    // As many stretches as the values left are expected to take, a little more, at most a few
    // for each core.
    const std::uint64_t expectedDraws = count / acceptedValues * static_cast<std::uint64_t>(n);
    if (expectedDraws <= 4 * kStretch) break;  // walked draw by draw at once
    counts.assign(std::min<std::uint64_t>(expectedDraws / kStretch + 2, cores * kStretchesPerCore),
                  0);
    CountStretches(state_, rule, counts, cores);
    std::size_t j = 0;
    while (j < counts.size() && counts[j] < count) count -= counts[j++];
    state_ = StepsOf(j * kStretch).From(state_);
    if (j < counts.size()) break;
  }
  for (; count > 0; --count) {
    while (!rule.Of(Next())) {}
  }
}

}  // namespace halyard
