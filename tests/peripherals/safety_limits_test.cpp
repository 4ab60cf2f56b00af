// The safety defaults per model, the limits in force and the argument checks
// of the setters, without a robot.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "message_of.hpp"
#include "peripherals/safety_checks.hpp"
#include "peripherals/safety_defaults.hpp"

namespace zantic::uvo_impl {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using zantic::test::MessageOf;

// Defaults are computed as degrees / 180.0 * pi, in that order. EXPECT_EQ compares exactly, so a
// different order of operations could differ in the last bit and fail.
TEST(SafetyDefaults, AreTheModelTablesConvertedExactlyAsDegreesOver180TimesPi) {
  const uvo::SafetyLimits dawnreach = DefaultSafetyLimits(RobotModel::DAWNREACH, 3);
  ASSERT_EQ(dawnreach.q_min.size(), 3U);
  EXPECT_EQ(dawnreach.q_max.size(), 3U);
  EXPECT_EQ(dawnreach.dq_max_normal.size(), 3U);
  EXPECT_EQ(dawnreach.dq_max_reduced.size(), 3U);
  EXPECT_EQ(dawnreach.q_min[0], -55 / 180.0 * 3.141592653589793);
  EXPECT_EQ(dawnreach.dq_max_reduced[2], 160.4 / 180.0 * 3.141592653589793);

  // The two Varno4 models share one table and the two Varno10 models another; all four have the
  // same reduced velocity on joint 6.
  const struct {
    RobotModel model;
    double q_max_3;
    double dq_max_normal_0;
  } families[] = {
      {RobotModel::VARNO4, 156.5, 130},    {RobotModel::VARNO4M, 156.5, 130},
      {RobotModel::VARNO10, 157.5, 110},   {RobotModel::VARNO10R, 157.5, 110},
  };
  for (const auto& family : families) {
    const uvo::SafetyLimits limits = DefaultSafetyLimits(family.model, 7);
    ASSERT_EQ(limits.q_max.size(), 7U) << RobotModelName(family.model);
    EXPECT_EQ(limits.q_max[3], family.q_max_3 / 180.0 * 3.141592653589793) << RobotModelName(family.model);
    EXPECT_EQ(limits.dq_max_normal[0], family.dq_max_normal_0 / 180.0 * 3.141592653589793);
    EXPECT_EQ(limits.dq_max_reduced[6], 75 / 180.0 * 3.141592653589793);
  }
}

TEST(SafetyDefaults, ModelsWithoutATableOrArmsLongerThanItAreRefused) {
  // UNKNOWN and both Brisora models have no table and throw logic_error naming the model.
  for (const RobotModel model : {RobotModel::UNKNOWN, RobotModel::BRISORA_L, RobotModel::BRISORA_H}) {
    EXPECT_EQ(MessageOf<std::logic_error>([&] { DefaultSafetyLimits(model, 7); }),
              "[zantic::uvo::Safety] Default safety limits of robot model [" + std::string(RobotModelName(model)) +
                  "] is not finalized");
  }
  // Asking for more joints than the table holds is refused; asking for fewer, as with 6 joints on
  // Varno4, is accepted.
  EXPECT_EQ(MessageOf<std::logic_error>([] { DefaultSafetyLimits(RobotModel::DAWNREACH, 4); }),
            "[zantic::uvo::Safety] Default safety limits of robot model [Dawnreach] cover 3 joints, fewer than the "
            "robot's 4");
  EXPECT_NO_THROW(DefaultSafetyLimits(RobotModel::VARNO4, 6));
}

// One external axis with wide limits comes before two arm joints, so the tests can see the
// external axis dropped.
uvo::RobotInfo InfoWithExternalAxis() {
  uvo::RobotInfo info;
  info.DoF_e = 1;
  info.DoF_m = 2;
  info.DoF = 3;
  info.q_min = {-5.0, -1.0, -2.0};
  info.q_max = {5.0, 1.0, 2.0};
  info.dq_max = {9.0, 3.0, 4.0};
  return info;
}

TEST(CurrentSafetyLimits, WidenTheRobotLimitsAndKeepTheArmJoints) {
  // Only the arm joints appear. Position limits are widened by 0.0436332 on each side, for example
  // -1.0 becomes -1.0436332, and velocities are raised by 0.174533. With reduced false, only
  // dq_max_normal is filled.
  const uvo::SafetyLimits normal = CurrentSafetyLimits(InfoWithExternalAxis(), false);
  EXPECT_EQ(normal.q_min, (std::vector<double>{-1.0 - 0.0436332, -2.0 - 0.0436332}));
  EXPECT_EQ(normal.q_max, (std::vector<double>{1.0 + 0.0436332, 2.0 + 0.0436332}));
  EXPECT_EQ(normal.dq_max_normal, (std::vector<double>{3.0 + 0.174533, 4.0 + 0.174533}));
  EXPECT_TRUE(normal.dq_max_reduced.empty());

  // With reduced true, the same widened velocities go to dq_max_reduced instead, and the positions
  // are unchanged.
  const uvo::SafetyLimits reduced = CurrentSafetyLimits(InfoWithExternalAxis(), true);
  EXPECT_EQ(reduced.dq_max_reduced, normal.dq_max_normal);
  EXPECT_TRUE(reduced.dq_max_normal.empty());
  EXPECT_EQ(reduced.q_min, normal.q_min);
}

class SafetyChecks : public testing::Test {
 protected:
  // Dawnreach's three-joint defaults give the allowed ranges for the checks below.
  const uvo::SafetyLimits defaults_ = DefaultSafetyLimits(RobotModel::DAWNREACH, 3);
};

TEST_F(SafetyChecks, PositionLimitsCheckSizesThenRangesInclusivelyAndRefuseNaN) {
  const std::vector<double> low = defaults_.q_min;
  const std::vector<double> high = defaults_.q_max;
  // Bounds pass, and a minimum need not lie below its maximum.
  EXPECT_NO_THROW(CheckJointPositionLimits(high, low, defaults_, 3));

  const std::string tag = "[zantic::uvo::Safety::SetJointPositionLimits] ";
  // nextafter gives the next double above the maximum, the smallest step out of range, which shows
  // the bound is inclusive.
  const std::vector<double> above{high[0], std::nextafter(high[1], 10.0), high[2]};
  const std::vector<double> with_nan{low[0], kNaN, low[2]};
  // The checks run in this order: min size, max size, min range, max range. A min above q_max is
  // refused, so each entry is held to both bounds, and NaN is refused like an out-of-range value.
  const struct {
    std::vector<double> min, max;
    std::string message;
  } cases[] = {
      {{0, 0}, {0, 0}, "Size of input vector [min_positions] does not match robot DoF"},
      {{0, 0, 0}, {0, 0}, "Size of input vector [max_positions] does not match robot DoF"},
      // The size of max_positions is checked before any range.
      {above, {0, 0}, "Size of input vector [max_positions] does not match robot DoF"},
      {above, above, "Input parameter [min_positions] contains value outside the valid range"},
      {with_nan, {0, 0, 0}, "Input parameter [min_positions] contains value outside the valid range"},
      {{0, 0, 0}, above, "Input parameter [max_positions] contains value outside the valid range"},
      {{0, 0, 0}, with_nan, "Input parameter [max_positions] contains value outside the valid range"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MessageOf<std::invalid_argument>([&] { CheckJointPositionLimits(c.min, c.max, defaults_, 3); }),
              tag + c.message);
  }
}

// Accepted velocities run from 0.872665 up to the normal default, both inclusive, even above the
// reduced default. The scope only sets the tag of the message.
TEST_F(SafetyChecks, VelocityLimitsRunFromTheFloorUpToTheNormalDefault) {
  const std::string scope = "Safety::SetJointVelocityReducedLimits";
  const std::string tag = "[zantic::uvo::" + scope + "] ";
  const double top = defaults_.dq_max_normal[0];
  // Above the reduced default, up to the normal one.
  EXPECT_GT(top, defaults_.dq_max_reduced[0]);
  EXPECT_NO_THROW(CheckJointVelocityLimits({0.872665, top, top}, defaults_, 3, scope));

  const std::string outside = "Input parameter [max_velocities] contains value outside the valid range";
  const struct {
    std::vector<double> velocities;
    std::string message;
  } cases[] = {
      {{1, 1}, "Size of input vector [max_velocities] does not match robot DoF"},
      {{1, 1, 1, 1}, "Size of input vector [max_velocities] does not match robot DoF"},
      {{1, std::nextafter(0.872665, 0.0), 1}, outside},
      {{1, 1, std::nextafter(top, 10.0)}, outside},
      {{1, kNaN, 1}, outside},
  };
  // Size is checked first; then a value one step below the floor, one step above the top, or NaN
  // is refused.
  for (const auto& c : cases) {
    EXPECT_EQ(MessageOf<std::invalid_argument>([&] { CheckJointVelocityLimits(c.velocities, defaults_, 3, scope); }),
              tag + c.message);
  }
}

// The factor counts as positive only if it stays positive and finite once narrowed to a 32-bit
// float, and the threshold only if it is at most 2147483647. The factor is checked first, so
// {1e-50, 2147483648} gets the factor message. 1e300 is refused for exceeding the largest float.
TEST(TorqueRegulatorCheck, RefusesWhatIsNotPositiveOnTheWireTheFactorBeforeTheThreshold) {
  const std::string tag = "[zantic::uvo::Safety::SetJointOutputTorqueRegulator] ";
  const std::string factor = tag + "Input parameter [limiting_factor] is not positive";
  const std::string threshold = tag + "Input parameter [error_threshold] is not positive";
  const struct {
    double factor;
    unsigned int threshold;
    std::string message;
  } cases[] = {
      {0.0, 5, factor},
      {-0.5, 5, factor},
      {kNaN, 5, factor},
      {0.0, 0, factor},
      {0.5, 0, threshold},
      // Positive doubles that reach the robot as the 32-bit float 0 or as
      // infinity, and a threshold that reaches it as a negative integer.
      {std::numeric_limits<double>::denorm_min(), 1, factor},
      {1e-50, 5, factor},
      {1e300, 5, factor},
      {std::numeric_limits<double>::infinity(), 5, factor},
      {0.5, 2147483648U, threshold},
      {0.5, std::numeric_limits<unsigned int>::max(), threshold},
      {1e-50, 2147483648U, factor},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MessageOf<std::invalid_argument>([&] { CheckTorqueRegulator(c.factor, c.threshold); }), c.message)
        << c.factor << ", " << c.threshold;
  }
  // The float extremes pass: its smallest denormal and its largest finite value, together with the
  // largest signed 32-bit threshold.
  EXPECT_NO_THROW(CheckTorqueRegulator(std::numeric_limits<float>::denorm_min(), 2147483647U));
  EXPECT_NO_THROW(CheckTorqueRegulator(std::numeric_limits<float>::max(), 1));
}

}  // namespace
}  // namespace zantic::uvo_impl
