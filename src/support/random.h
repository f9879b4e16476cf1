#pragma once
// The one pseudo-random source of a run: seedable and the same on every platform, so a seed
// reproduces a run byte for byte.

#include <cstdint>
#include <span>

namespace halyard {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { Seed(seed); }

  void Seed(std::uint64_t seed);

  // The 31-bit value, 0 to 2^31 - 1.
  std::int32_t Value31();
  // The 15-bit value, 0 to 32767 (used for SAP file names).
  std::int32_t Value15();
  // random(n): the 31-bit value modulo n, 0 to n - 1; 0 when n is 0 or below.
  std::int32_t operator()(std::int32_t n);

  // Moves on past `count` values of random(n) each drawn again until `accepted[value]` is set
  // (n flags, at least one of them set): to the state that drawing them one by one leaves,
  // without keeping them. A long way is shared out among the processor's cores, each counting
  // the accepted draws of its own stretch of the sequence, which it jumps to directly.
  void SkipAcceptedDraws(std::int32_t n, std::span<const std::uint8_t> accepted,
                         std::uint64_t count);

 private:
  std::uint64_t Next();
  std::uint64_t state_ = 0;
};

}  // namespace halyard
