/*
 * Checks FormatTimestamp, which turns nanoseconds since the epoch into a bracketed clock time with
 * milliseconds, with the date in front when its second argument is true. The fixture sets TZ to
 * UTC so the expected clock times hold on any host.
 */
#include "base/timestamp.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace zantic::base {
namespace {

class TimestampTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
  }
};

constexpr std::int64_t kSecond = 1'000'000'000;
constexpr std::int64_t kMillisecond = 1'000'000;

TEST_F(TimestampTest, ShowsTimeWithThreeDigitMilliseconds) {
  // 45 ms plus 999,999 ns still prints .045, so sub-millisecond parts are truncated, not rounded.
  const std::int64_t time = (14 * 3600 + 3 * 60 + 7) * kSecond + 45 * kMillisecond + 999'999;
  EXPECT_EQ(FormatTimestamp(time, false), "[14:03:07.045]");
  EXPECT_EQ(FormatTimestamp(time, true), "[1970-01-01 14:03:07.045]");
}

TEST_F(TimestampTest, ShowsDateOfALaterDay) {
  const std::int64_t time = 1714658587 * kSecond + 999 * kMillisecond;  // 2024-05-02 14:03:07
  EXPECT_EQ(FormatTimestamp(time, true), "[2024-05-02 14:03:07.999]");
  EXPECT_EQ(FormatTimestamp(time, false), "[14:03:07.999]");
  EXPECT_EQ(FormatTimestamp(0, false), "[00:00:00.000]");
}

}  // namespace
}  // namespace zantic::base
