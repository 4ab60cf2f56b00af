#include "scheduler/sleep_until.hpp"

#include <gtest/gtest.h>

namespace zantic::scheduler::test {
namespace {

TEST(SleepUntil, PassedDeadlineReturnsAtOnce) {
  const Result slept = SleepUntil(MonotonicNowNs() - 1'000'000);
  EXPECT_TRUE(slept.ok);
  EXPECT_EQ(slept.message, "");
}

TEST(SleepUntil, DeadlineTheClockCannotTakeIsReported) {
  // -1 ns splits into 0 s and -1 ns, which clock_nanosleep refuses (EINVAL).
  const Result slept = SleepUntil(-1);
  EXPECT_FALSE(slept.ok);
  EXPECT_EQ(slept.message, "[zantic::scheduler::SleepUntil] clock_nanosleep failed with error 22");
}

}  // namespace
}  // namespace zantic::scheduler::test
