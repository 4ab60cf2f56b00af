/*
 * Checks ReplyWaitLimit, which turns a timeout in seconds into an optional millisecond wait.
 * Finite values from epsilon upward are truncated to whole milliseconds and capped at the largest
 * 32-bit unsigned count. Positive infinity means no limit, and anything smaller than epsilon,
 * negative infinity and NaN throw invalid_argument with a fixed message.
 */
#include "middleware/reply_wait_limit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace zantic::middleware2 {
namespace {

using std::chrono::milliseconds;

TEST(ReplyWaitLimit, ConvertsSecondsToWholeMillisecondsRoundedDown) {
  struct Case {
    double timeout_sec;
    milliseconds expected;
  };
  // For example, 0.0019999 s is 1.9999 ms and truncates to 1. Epsilon is accepted but truncates to
  // 0, so an accepted timeout can still yield a zero wait.
  const Case cases[] = {
      {2.0, milliseconds(2000)},
      {0.0005, milliseconds(0)},
      {std::numeric_limits<double>::epsilon(), milliseconds(0)},
      {0.0019999, milliseconds(1)},
      {1.5, milliseconds(1500)},
      // Past the 32-bit count the wait is capped instead of wrapping around.
      {4294967.295, milliseconds(4294967295)},
      {1e12, milliseconds(4294967295)},
      {std::numeric_limits<double>::max(), milliseconds(4294967295)},
  };
  for (const Case& c : cases) {
    const auto limit = ReplyWaitLimit(c.timeout_sec);
    ASSERT_TRUE(limit.has_value()) << c.timeout_sec;
    EXPECT_EQ(*limit, c.expected) << c.timeout_sec;
  }
}

TEST(ReplyWaitLimit, InfinityMeansNoLimit) {
  EXPECT_FALSE(ReplyWaitLimit(std::numeric_limits<double>::infinity()).has_value());
}

TEST(ReplyWaitLimit, RefusesTimeOutsBelowEpsilonAndNaN) {
  // nextafter(epsilon, 0) is the largest double below epsilon, so epsilon itself is the smallest
  // accepted value. The list also includes -0.0, which is refused just like 0.
  const double invalid[] = {0.0, -0.0, -1.0, 1e-17, std::nextafter(std::numeric_limits<double>::epsilon(), 0.0),
                            -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
  for (const double timeout_sec : invalid) {
    try {
      ReplyWaitLimit(timeout_sec);
      ADD_FAILURE() << "accepted " << timeout_sec;
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(std::string(error.what()), "timeout_sec must be greater than 0");
    }
  }
}

}  // namespace
}  // namespace zantic::middleware2
