#pragma once
// The one pseudo-random source of a run: seedable and the same on every platform, so a seed
// reproduces a run byte for byte.

#include <cstdint>
#include <span>

namespace halyard {

class Random {
 public:
  // A 64-bit linear congruential generator (Knuth's MMIX constants); every value is taken from
  // the high bits, which are the well-mixed ones.
  static constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
  static constexpr std::uint64_t kIncrement = 1442695040888963407ULL;

  explicit Random(std::uint64_t seed = 1) { Seed(seed); }

  void Seed(std::uint64_t seed);

  // The 31-bit value, 0 to 2^31 - 1.
  std::int32_t Value31() { return static_cast<std::int32_t>(Next() >> 33); }
  // The 15-bit value, 0 to 32767 (used for SAP file names).
  std::int32_t Value15();
  // random(n): the 31-bit value modulo n, 0 to n - 1; 0 when n is 0 or below. Defined here so
  // that a draw of a constant n takes its remainder by multiplication, not by a division.
  std::int32_t operator()(std::int32_t n) { return n > 0 ? Value31() % n : 0; }

  // Moves on past `count` values of random(n) each drawn again until `accepted[value]` is set
  // (n flags, at least one of them set): to the state that drawing them one by one leaves,
  // without keeping them. A long way is shared out among the processor's cores, each counting
  // the accepted draws of its own stretch of the sequence, which it jumps to directly.
  void SkipAcceptedDraws(std::int32_t n, std::span<const std::uint8_t> accepted,
                         std::uint64_t count);

 private:
  std::uint64_t Next() { return state_ = state_ * kMultiplier + kIncrement; }
  std::uint64_t state_ = 0;
};

}  // namespace halyard
