#include "support/random.h"

#include <gtest/gtest.h>

#include <set>

namespace halyard {
namespace {

TEST(Random, SameSeedSameSequenceAndValuesInRange) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    const std::int32_t v = a.Value31();
    EXPECT_EQ(v, b.Value31());
    differs |= v != c.Value31();
    EXPECT_GE(v, 0);
    const std::int32_t s = a.Value15();
    b.Value15();
    c.Value15();
    EXPECT_GE(s, 0);
    EXPECT_LE(s, 32767);
  }
  EXPECT_TRUE(differs);
}

TEST(Random, ModuloCoversTheWholeRangeAndZeroGivesZero) {
  Random r(7);
  std::set<std::int32_t> seen;
  for (int i = 0; i < 2000; ++i) {
    const std::int32_t v = r(24);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 24);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 24u);
  EXPECT_EQ(r(0), 0);
  EXPECT_EQ(r(-5), 0);
}

// The sequence is part of what a seed promises: scripted runs stay reproducible across
// builds and platforms.
TEST(Random, SequenceIsFixed) {
  Random r(1);
  const std::int32_t first[] = {r.Value31(), r.Value31(), r.Value31()};
  Random again(1);
  for (std::int32_t v : first) EXPECT_EQ(again.Value31(), v);
  Random pinned(12345);
  EXPECT_EQ(pinned(1000000), 323566);
}

}  // namespace
}  // namespace halyard
