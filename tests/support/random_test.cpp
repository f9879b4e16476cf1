#include "support/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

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

// Skipping a number of values drawn again until accepted leaves the source where drawing them
// one by one does: a few, a number the cores share out (whose last value ends a stretch of
// their work or not), and with a single value accepted.
TEST(Random, SkippingAcceptedDrawsLeavesTheSourceWhereDrawingThemDoes) {
  std::vector<std::uint8_t> everyThird(764), one(13);
  for (std::size_t v = 0; v < everyThird.size(); v += 3) everyThird[v] = 1;
  one[5] = 1;
  const struct {
    std::vector<std::uint8_t>* accepted;
    std::uint64_t count;
  } cases[] = {{&everyThird, 0},         {&everyThird, 1},         {&everyThird, 1000},
               {&everyThird, 6'000'000}, {&everyThird, 6'000'001}, {&one, 1'500'000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    const auto n = static_cast<std::int32_t>(c.accepted->size());
    Random drawn(99), skipped(99);
    for (std::uint64_t k = 0; k < c.count; ++k) {
      while (!(*c.accepted)[static_cast<std::size_t>(drawn(n))]) {}
    }
    skipped.SkipAcceptedDraws(n, *c.accepted, c.count);
    EXPECT_EQ(skipped.Value31(), drawn.Value31());
    EXPECT_EQ(skipped.Value31(), drawn.Value31());
  }
}

}  // namespace
}  // namespace halyard
