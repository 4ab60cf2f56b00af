// The pure rules behind the motion commands: what counts as greater than 0,
// the conversion to 32-bit reals and the targets of the automatic recovery.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "robot/command_conversion.hpp"
#include "robot/recovery_targets.hpp"

namespace zantic::uvo_impl {
namespace {

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(MotionRules, GreaterThanZeroMeansAtLeastTheDoubleEpsilon) {
  EXPECT_TRUE(ExceedsZero(kEpsilon));
  EXPECT_TRUE(ExceedsZero(std::numeric_limits<double>::infinity()));
  for (const double refused : {0.0, -0.0, kEpsilon / 2, 1e-300, -1.0, kNaN}) {
    EXPECT_FALSE(ExceedsZero(refused)) << refused;
  }
  EXPECT_TRUE(AllExceedZero({}));
  EXPECT_FALSE(AllExceedZero({1.0, kNaN}));
  EXPECT_TRUE(Within(0.3, 0.3, 0.8));
  EXPECT_TRUE(Within(0.8, 0.3, 0.8));
  EXPECT_FALSE(Within(kNaN, 0.3, 0.8));
}

TEST(MotionRules, WireValuesKeepTheirSignAfterConversion) {
  const struct {
    double value;
    bool positive;
  } factors[] = {
      {1.0, true},
      {std::numeric_limits<float>::denorm_min(), true},
      {std::numeric_limits<float>::max(), true},
      {std::numeric_limits<double>::denorm_min(), false},
      {1e-50, false},
      {1e300, false},
      {std::numeric_limits<double>::infinity(), false},
      {0.0, false},
      {-1.0, false},
      {kNaN, false},
  };
  for (const auto& c : factors) {
    EXPECT_EQ(PositiveAsFloat(c.value), c.positive) << c.value;
  }
  EXPECT_TRUE(FitsInt32(0));
  EXPECT_TRUE(FitsInt32(2147483647U));
  EXPECT_FALSE(FitsInt32(2147483648U));
  EXPECT_FALSE(FitsInt32(std::numeric_limits<std::uint64_t>::max()));
}

TEST(MotionRules, ConversionReusesTheStorageOfTheTarget) {
  std::vector<float> out(3, 9.0F);
  out.reserve(8);
  const float* storage = out.data();
  AssignFloats(out, {0.1, -2.5, 1e40, 4.0, 5.0});
  EXPECT_EQ(out, (std::vector<float>{0.1F, -2.5F, std::numeric_limits<float>::infinity(), 4.0F, 5.0F}));
  EXPECT_EQ(out.data(), storage);
  AssignFloats(out, {});
  EXPECT_TRUE(out.empty());
}

TEST(MotionRules, RecoveryBringsEachJointBackInsideItsLimits) {
  uvo::RobotInfo info;
  info.DoF = 4;
  info.q_min = {-1.0, -1.0, -1.0, -1.0};
  info.q_max = {1.0, 1.0, 1.0, 1.0};
  const std::vector<double> q{1.3, -1.05, 0.5, 1.0};
  EXPECT_EQ(RecoveryTargets(q, info.q_min, info.q_max), (std::vector<double>{1.0 - 0.18, -1.0 + 0.18, 0.5, 1.0}));

  const uvo_msgs::msg::JointCmd cmd = RecoveryCommand(q, info);
  EXPECT_EQ(cmd.positions(), (std::vector<float>{0.82F, -0.82F, 0.5F, 1.0F}));
  EXPECT_EQ(cmd.velocities(), std::vector<float>(4, 0.0F));
  EXPECT_EQ(cmd.accelerations(), std::vector<float>(4, 0.0F));
  EXPECT_EQ(cmd.max_vel(), std::vector<float>(4, 0.18F));
  EXPECT_EQ(cmd.max_acc(), std::vector<float>(4, 0.5F));
  EXPECT_TRUE(cmd.torques().empty());
}

TEST(MotionRules, RecoveryEndsWithEveryJointInsideItsLimits) {
  uvo::RobotInfo info;
  info.DoF = 2;
  info.q_min = {-1.0, -1.0};
  info.q_max = {1.0, 1.0};
  EXPECT_TRUE(WithinLimits({1.0, -1.0}, info)) << "the limits belong inside";
  EXPECT_FALSE(WithinLimits({1.0001, 0.0}, info));
  EXPECT_FALSE(WithinLimits({0.0, -1.0001}, info));
  EXPECT_FALSE(WithinLimits({0.0, kNaN}, info));
}

TEST(MotionRules, RecoveryTimeFollowsTheLongestDistance) {
  uvo::RobotInfo info;
  info.DoF = 2;
  info.q_min = {-1.0, -1.0};
  info.q_max = {1.0, 1.0};
  // Whole milliseconds, rounded up.
  const auto limit_ms = [&](const std::vector<double>& q) { return RecoveryTimeLimit(q, info).count(); };
  // 0.36 s to reach 0.18 rad/s at 0.5 rad/s^2 and to stop again, and 3 s.
  EXPECT_NEAR(limit_ms({0.5, -0.5}), 3360, 1);
  // Joint 1 goes 0.54 rad, to -0.82: 3 s at 0.18 rad/s.
  EXPECT_NEAR(limit_ms({1.1, -1.36}), 6360, 1);
  EXPECT_NEAR(limit_ms({std::numeric_limits<double>::infinity(), 0.0}), 3603000, 1) << "bounded for a faulty report";
}

TEST(MotionRules, RecoveryNeedsAPositionAndLimitsForEveryJoint) {
  uvo::RobotInfo info;
  info.DoF = 2;
  info.q_min = {-1.0, -1.0};
  info.q_max = {1.0, 1.0};
  EXPECT_TRUE(CoversEveryJoint({0.0, 0.0}, info));
  EXPECT_FALSE(CoversEveryJoint({0.0}, info));
  EXPECT_FALSE(CoversEveryJoint({}, info));
  info.q_max.pop_back();
  EXPECT_FALSE(CoversEveryJoint({0.0, 0.0}, info));
}

}  // namespace
}  // namespace zantic::uvo_impl
