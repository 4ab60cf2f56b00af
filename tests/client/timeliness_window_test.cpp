/*
 * Tests TimelinessWindow. It is fed nanosecond times and a running count of timeliness failures,
 * keeps the readings of the last second, and flags when the failures within them exceed a limit
 * given as a percentage of a thousand. The cases cover the limit's edge, the one-second edge, how
 * long a jump stays flagged, a falling count and the 32-bit difference.
 */
#include "client/timeliness_window.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace zantic::uvo_impl {
namespace {

// Nanoseconds per millisecond.
constexpr std::int64_t kMs = 1'000'000;

TEST(TimelinessWindow, FlagsFailuresAboveTheLimitAsPercentOfAThousand) {
  struct Case {
    double limit;
    std::int64_t failures;
    bool flagged;
  };
  // A limit of 2.0 percent of 1000 allows 20 failures, so 21 is flagged; 0.5 allows 5. The
  // failures are the rise of the count between the two readings, from 100 to 100 plus failures.
  const Case cases[] = {
      {2.0, 20, false}, {2.0, 21, true}, {0.0, 0, false},     {0.0, 1, true},
      {100.0, 1000, false}, {100.0, 1001, true}, {0.5, 5, false}, {0.5, 6, true},
  };
  for (const auto& c : cases) {
    TimelinessWindow window;
    window.Update(0, 100, c.limit);
    EXPECT_EQ(window.Update(500 * kMs, 100 + c.failures, c.limit), c.flagged)
        << "limit " << c.limit << ", failures " << c.failures;
  }
}

TEST(TimelinessWindow, AReadingExactlyOneSecondOldStaysAndAnOlderOneLeaves) {
  TimelinessWindow window;
  window.Update(0, 0, 2.0);
  EXPECT_TRUE(window.Update(1000 * kMs, 21, 2.0));
  EXPECT_EQ(window.size(), 2U);
  // One nanosecond later the reading at 0 is older than a second and leaves. The two readings left
  // both hold 21, so no failures remain.
  EXPECT_FALSE(window.Update(1000 * kMs + 1, 21, 2.0));
  EXPECT_EQ(window.size(), 2U);
}

TEST(TimelinessWindow, FlagClearsOnceTheJumpHasLeftTheWindowAndHoldsAboutOneSecondAtOneKilohertz) {
  TimelinessWindow window;
  std::int64_t now = 0;
  for (; now < 500 * kMs; now += kMs) {
    ASSERT_FALSE(window.Update(now, 7, 2.0));
  }
  ASSERT_TRUE(window.Update(now, 7 + 50, 2.0));
  const std::int64_t jump = now;
  bool flagged = true;
  while (flagged) {
    now += kMs;
    flagged = window.Update(now, 57, 2.0);
  }
  // The flag holds while a reading from before the jump is in the window. At jump plus 1000 ms the
  // oldest reading is the jump itself, so the rise is 0. The 1001 readings are 1 ms apart over one
  // closed second.
  EXPECT_EQ(now - jump, 1000 * kMs);
  EXPECT_EQ(window.size(), 1001U);
}

TEST(TimelinessWindow, ACountThatGoesDownWrapsAroundUntilTheOlderReadingsLeave) {
  TimelinessWindow window;
  window.Update(0, 500, 2.0);
  // A drop from 500 to 0 wraps to a huge difference, which stays flagged until the reading at 0
  // leaves. At 1011 ms the readings at 10, 900 and 1011 ms all hold 0.
  EXPECT_TRUE(window.Update(10 * kMs, 0, 2.0));
  EXPECT_TRUE(window.Update(900 * kMs, 0, 2.0));
  EXPECT_FALSE(window.Update(1011 * kMs, 0, 2.0));
}

TEST(TimelinessWindow, UsesTheLowThirtyTwoBitsOfTheDifference) {
  TimelinessWindow window;
  window.Update(0, 0, 2.0);
  // A difference of exactly 2^32 is 0 in its low 32 bits, so it is not flagged; 2^32 + 21 leaves
  // 21, which is above the 20 allowed.
  EXPECT_FALSE(window.Update(kMs, std::int64_t{1} << 32, 2.0));
  EXPECT_TRUE(window.Update(2 * kMs, (std::int64_t{1} << 32) + 21, 2.0));
}

}  // namespace
}  // namespace zantic::uvo_impl
