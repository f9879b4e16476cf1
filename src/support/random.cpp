#include "support/random.h"

namespace halyard {

// A 64-bit linear congruential generator (Knuth's MMIX constants); every value is taken from
// the high bits, which are the well-mixed ones.
void Random::Seed(std::uint64_t seed) {
  state_ = seed ^ 0x5DEECE66DULL;
}

std::uint64_t Random::Next() {
  state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
  return state_;
}

std::int32_t Random::Value31() {
  return static_cast<std::int32_t>(Next() >> 33);
}

std::int32_t Random::Value15() {
  return static_cast<std::int32_t>(Next() >> 49);
}

std::int32_t Random::operator()(std::int32_t n) {
  return n > 0 ? Value31() % n : 0;
}

}  // namespace halyard
