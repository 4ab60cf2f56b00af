// The pure rules behind the motion commands: what counts as greater than 0,
// the conversion to the 32-bit reals of the wire and the targets of the
// automatic recovery.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "message_of.hpp"
#include "robot/command_conversion.hpp"
#include "robot/recovery_targets.hpp"

namespace zantic::uvo_impl {
namespace {

// Tests the pure helpers behind the motion commands, without any robot. They cover the
// greater-than-0 rule, the checks for converting doubles to the 32-bit reals the wire carries, and
// the recovery targets, command, time limit and coverage check built from the joint limits in
// RobotInfo. Each test feeds boundary values such as epsilon, float max, NaN and the infinities.
// It then compares the result or the exact exception message.
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(MotionRules, GreaterThanZeroMeansAtLeastTheDoubleEpsilon) {
  EXPECT_TRUE(ExceedsZero(kEpsilon));
  EXPECT_TRUE(ExceedsZero(std::numeric_limits<double>::infinity()));
  // Half the epsilon and 1e-300 are positive, yet neither counts as greater than 0 under this
  // rule.
  for (const double refused : {0.0, -0.0, kEpsilon / 2, 1e-300, -1.0, kNaN}) {
    EXPECT_FALSE(ExceedsZero(refused)) << refused;
  }
  // An empty list passes because nothing in it fails, while a single NaN fails the whole list.
  EXPECT_TRUE(AllExceedZero({}));
  EXPECT_FALSE(AllExceedZero({1.0, kNaN}));
  // Both bounds count as inside the range.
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
  // A value passes only if it stays positive and finite as a float: the double denorm_min and
  // 1e-50 underflow to zero and 1e300 becomes infinity, while the float denorm_min survives.
  for (const auto& c : factors) {
    EXPECT_EQ(PositiveAsFloat(c.value), c.positive) << c.value;
  }
  // Counts up to 2147483647, the largest 32-bit signed value, fit; the next count up does not.
  EXPECT_TRUE(FitsInt32(0));
  EXPECT_TRUE(FitsInt32(2147483647U));
  EXPECT_FALSE(FitsInt32(2147483648U));
  EXPECT_FALSE(FitsInt32(std::numeric_limits<std::uint64_t>::max()));
}

// Every entry point of the conversion to the wire's 32-bit reals refuses
// what a float cannot carry, naming the argument, and converts the rest.
TEST(WireFloatConversion, AValueBeyondTheFloatRangeNaNOrAnInfinityIsRefusedByEveryEntryPoint) {
  constexpr double kFloatMax = std::numeric_limits<float>::max();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr std::string_view kScope = "Robot::SetJointImpedance";
  constexpr std::string_view kName = "K_q";
  // The limit is float max itself: the next double above it is refused even though it lies far
  // closer to float max than to infinity, while 1e-300, which underflows to zero, is accepted.
  const struct {
    double value;
    bool refused;
  } cases[] = {
      {0.0, false},
      {-0.0, false},
      {1e-300, false},
      {kFloatMax, false},
      {-kFloatMax, false},
      {std::nextafter(kFloatMax, kInf), true},
      {3.5e38, true},
      {-1e39, true},
      {1e39, true},
      {1e300, true},
      {kInf, true},
      {-kInf, true},
      {kNaN, true},
  };
  for (const auto& c : cases) {
    const std::vector<double> values{1.0, c.value, 2.0};
    const std::array<double, 3> array{1.0, c.value, 2.0};
    const std::vector<float> expected{1.0F, static_cast<float>(c.value), 2.0F};
    std::vector<float> assigned;
    std::array<float, 3> assigned_array{};
    // Starts with one element so the test can see that appending keeps it.
    std::vector<float> appended{7.0F};
    std::vector<float> listed;
    const std::function<void()> entry_points[] = {
        [&] { EXPECT_EQ(ToWireFloat(c.value, kScope, kName), expected[1]); },
        [&] { AssignWireFloats(assigned, values, kScope, kName); },
        [&] { AssignWireFloats(assigned_array, array, kScope, kName); },
        [&] { AppendWireFloats(appended, values, kScope, kName); },
        [&] { listed = WireFloatList(values, kScope, kName); },
    };
    for (const auto& call : entry_points) {
      if (!c.refused) {
        call();
        continue;
      }
      // The scope and name build the message: Robot::SetJointImpedance and K_q become
      // [zantic::uvo::Robot::SetJointImpedance] and [K_q].
      try {
        call();
        ADD_FAILURE() << "accepted " << c.value;
      } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(),
                     "[zantic::uvo::Robot::SetJointImpedance] Input parameter [K_q] contains value outside the valid "
                     "range");
      }
    }
    // The two boolean checks refuse exactly the values that the converters refuse.
    EXPECT_EQ(FiniteAsFloat(c.value), !c.refused) << c.value;
    EXPECT_EQ(AllFiniteAsFloat(values), !c.refused) << c.value;
    if (!c.refused) {
      EXPECT_EQ(assigned, expected) << c.value;
      EXPECT_EQ(std::vector<float>(assigned_array.begin(), assigned_array.end()), expected) << c.value;
      EXPECT_EQ(appended, (std::vector<float>{7.0F, 1.0F, expected[1], 2.0F})) << c.value;
      EXPECT_EQ(listed, expected) << c.value;
    }
  }
}

TEST(WireFloatConversion, AssigningReusesTheStorageOfTheTarget) {
  std::vector<float> out(3, 9.0F);
  // A capacity of 8 holds the five values, so an assignment that reuses the storage leaves data()
  // unchanged.
  out.reserve(8);
  const float* storage = out.data();
  AssignWireFloats(out, std::vector<double>{0.1, -2.5, 3e38, 4.0, 5.0}, "Robot::StreamJointPosition", "positions");
  EXPECT_EQ(out, (std::vector<float>{0.1F, -2.5F, 3e38F, 4.0F, 5.0F}));
  EXPECT_EQ(out.data(), storage);
  // Assigning an empty list empties the target.
  AssignWireFloats(out, {}, "Robot::StreamJointPosition", "positions");
  EXPECT_TRUE(out.empty());
}

TEST(MotionRules, RecoveryBringsEachJointBackInsideItsLimits) {
  uvo::RobotInfo info;
  info.DoF = 4;
  info.q_min = {-1.0, -1.0, -1.0, -1.0};
  info.q_max = {1.0, 1.0, 1.0, 1.0};
  const std::vector<double> q{1.3, -1.05, 0.5, 1.0};
  // A joint past a limit is moved 0.18 inside it, so 1.3 becomes 0.82 and -1.05 becomes -0.82,
  // while 0.5 and a joint exactly at 1.0 stay where they are.
  EXPECT_EQ(RecoveryTargets(q, info.q_min, info.q_max), (std::vector<double>{1.0 - 0.18, -1.0 + 0.18, 0.5, 1.0}));

  const uvo_msgs::msg::JointCmd cmd = RecoveryCommand(q, info);
  EXPECT_EQ(cmd.positions(), (std::vector<float>{0.82F, -0.82F, 0.5F, 1.0F}));
  EXPECT_EQ(cmd.velocities(), std::vector<float>(4, 0.0F));
  EXPECT_EQ(cmd.accelerations(), std::vector<float>(4, 0.0F));
  // Every joint gets the same limits, 0.18 for speed and 0.5 for acceleration, and the command
  // carries no torques.
  EXPECT_EQ(cmd.max_vel(), std::vector<float>(4, 0.18F));
  EXPECT_EQ(cmd.max_acc(), std::vector<float>(4, 0.5F));
  EXPECT_TRUE(cmd.torques().empty());

  // Positions RunAutoRecovery refuses before it builds a command: an infinite
  // one would still have a target inside the limits; a NaN one has none that
  // the wire can carry.
  EXPECT_EQ(RecoveryCommand({std::numeric_limits<double>::infinity(), 0, 0, 0}, info).positions()[0], 0.82F);
  EXPECT_EQ(test::MessageOf<std::invalid_argument>([&] { RecoveryCommand({kNaN, 0, 0, 0}, info); }),
            "[zantic::uvo::Robot::RunAutoRecovery] Input parameter [q] contains value outside the valid range");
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
  // A huge position and an infinite one both give the same finite limit of 3603000 ms.
  EXPECT_NEAR(limit_ms({3.4e38, 0.0}), 3603000, 1) << "bounded for a faulty report";
  EXPECT_NEAR(limit_ms({std::numeric_limits<double>::infinity(), 0.0}), 3603000, 1);
}

TEST(MotionRules, RecoveryNeedsAPositionAndLimitsForEveryJoint) {
  uvo::RobotInfo info;
  info.DoF = 2;
  info.q_min = {-1.0, -1.0};
  info.q_max = {1.0, 1.0};
  // A position for each joint and both limit lists of DoF length are all required, so removing a
  // single q_max entry makes the check fail.
  EXPECT_TRUE(CoversEveryJoint({0.0, 0.0}, info));
  EXPECT_FALSE(CoversEveryJoint({0.0}, info));
  EXPECT_FALSE(CoversEveryJoint({}, info));
  info.q_max.pop_back();
  EXPECT_FALSE(CoversEveryJoint({0.0, 0.0}, info));
}

}  // namespace
}  // namespace zantic::uvo_impl
