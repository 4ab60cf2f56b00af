/*
 * Checks that ModeFromNumber keeps each number from 0 to 12 as the mode of that value and maps any
 * other int, negative or large, to UNKNOWN, and that MotorsStopped reports stopped only when every
 * velocity lies within a small threshold of zero.
 */
#include "robot/motion_state.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace zantic::uvo_impl {
namespace {

TEST(ModeFromNumber, KeepsKnownModesAndMapsTheRestToUnknown) {
  for (int number = 0; number <= 12; ++number) {
    EXPECT_EQ(static_cast<int>(ModeFromNumber(number)), number);
  }
  for (int number : {13, 100, -1, -32768, 32767}) {
    EXPECT_EQ(ModeFromNumber(number), uvo::Mode::UNKNOWN) << number;
  }
}

struct StoppedCase {
  std::vector<double> dtheta;
  bool stopped;
};

class MotorsStoppedTest : public testing::TestWithParam<StoppedCase> {};

TEST_P(MotorsStoppedTest, ComparesEveryVelocityWithTheThreshold) {
  EXPECT_EQ(MotorsStopped(GetParam().dtheta), GetParam().stopped);
}

// The table brackets the threshold from both sides: a magnitude of 0.017 of either sign still
// counts as stopped and 0.0171 does not, an empty list counts as stopped, and a NaN or infinite
// velocity counts as moving.
INSTANTIATE_TEST_SUITE_P(
    Table, MotorsStoppedTest,
    testing::Values(StoppedCase{{}, true}, StoppedCase{{0.0, 0.0, 0.0}, true}, StoppedCase{{0.017}, true},
                    StoppedCase{{-0.017, 0.01}, true}, StoppedCase{{0.0171}, false},
                    StoppedCase{{0.0, 0.0, -0.0171}, false}, StoppedCase{{0.0, 3.0, 0.0}, false},
                    StoppedCase{{0.0, std::numeric_limits<double>::quiet_NaN()}, false},
                    StoppedCase{{std::numeric_limits<double>::infinity()}, false}));

}  // namespace
}  // namespace zantic::uvo_impl
