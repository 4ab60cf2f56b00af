// The PTP settings checks, the calibration postures and the split of a
// posture into a MoveJ target, without a robot.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "message_of.hpp"
#include "peripherals/ptp_config_check.hpp"
#include "peripherals/torque_sensor_calibration.hpp"

namespace zantic::uvo_impl {
namespace {

using zantic::test::MessageOf;

// An int port lets the cases pass values outside the enum, such as 3 or -1; only the port and time
// zone are set.
uvo::PtpConfig Config(int port, const std::string& time_zone) {
  uvo::PtpConfig config;
  config.network_port = static_cast<uvo::NetworkPort>(port);
  config.time_zone = time_zone;
  return config;
}

TEST(PtpConfigCheck, RefusesABadPortBeforeABadTimeZone) {
  const std::string port = "[zantic::uvo::Maintenance::SetPtpConfig] Input parameter [config.network_port] is not a "
                           "valid NetworkPort";
  const std::string zone = "[zantic::uvo::Maintenance::SetPtpConfig] Input parameter [config.time_zone] is empty or "
                           "contains whitespace";
  // The first two cases show that the port is checked before the zone: port 3 with an empty zone
  // gets the port message.
  const struct {
    int port;
    std::string time_zone;
    std::string message;
  } cases[] = {
      {3, "", port},
      {-1, "UTC+1", port},
      {2, "", zone},
      {0, "UTC +1", zone},
      {1, "UTC+1\n", zone},
      {0, "\tUTC", zone},
      {0, std::string("UTC\v"), zone},
      {0, std::string("UTC\f\r"), zone},
      {0, std::string("UTC\0+1", 6),
       "[zantic::uvo::Maintenance::SetPtpConfig] Input parameter [config.time_zone] contains a zero byte"},
      {0, std::string("UTC \0", 5), zone},
  };
  // Explicit string lengths in the table keep the embedded zero bytes. A zone holding both a space
  // and a zero byte gets the whitespace message.
  for (const auto& c : cases) {
    EXPECT_EQ(MessageOf<std::invalid_argument>([&] { CheckPtpConfig(Config(c.port, c.time_zone)); }), c.message)
        << c.port << " [" << c.time_zone << "]";
  }
  // Ports 0 to 2 are accepted, while 3 and -1 above are refused.
  for (const int valid : {0, 1, 2}) {
    EXPECT_NO_THROW(CheckPtpConfig(Config(valid, "UTC+1")));
  }
}

// Only ASCII whitespace counts: the bytes above 127 here are not taken for whitespace, while an
// ASCII space after 0xFF still is.
TEST(PtpConfigCheck, ClassifiesBytesAbove127WithoutTakingThemForWhiteSpace) {
  // "UTC+1" followed by the bytes of a non-breaking space in UTF-8 and a lone 0xA0.
  EXPECT_FALSE(ContainsWhitespace("UTC\xC2\xA0+1"));
  EXPECT_FALSE(ContainsWhitespace("\xA0\xFF\x80"));
  EXPECT_NO_THROW(CheckPtpConfig(Config(0, "Europe/Z\xC3\xBCrich")));
  EXPECT_TRUE(ContainsWhitespace(std::string("\xFF ", 2)));
}

// The two Varno models share one seven-entry default, Dawnreach has three joints and Brisora_H
// seven zeros. UNKNOWN throws logic_error instead of returning a posture.
TEST(CalibrationPosture, EachModelHasItsDefaultButTheUnknownOne) {
  EXPECT_EQ(DefaultCalibrationPosture(RobotModel::VARNO4), (std::vector<double>{0, 0, 0, 0, 0, 0.34777, 0}));
  EXPECT_EQ(DefaultCalibrationPosture(RobotModel::VARNO10R), (std::vector<double>{0, 0, 0, 0, 0, 0.34777, 0}));
  EXPECT_EQ(DefaultCalibrationPosture(RobotModel::DAWNREACH), (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(DefaultCalibrationPosture(RobotModel::BRISORA_H), std::vector<double>(7, 0.0));
  EXPECT_EQ(MessageOf<std::logic_error>([] { DefaultCalibrationPosture(RobotModel::UNKNOWN); }),
            "[zantic::uvo::Maintenance] Default calibration posture of robot model [Unknown] is not specified");
}

// External axes come before the arm joints and DoF is their sum. Every axis gets limits of -2 to 2
// for the range checks below.
uvo::RobotInfo Info(std::size_t external_axes, std::size_t arm_joints) {
  uvo::RobotInfo info;
  info.DoF_e = external_axes;
  info.DoF_m = arm_joints;
  info.DoF = external_axes + arm_joints;
  info.q_min.assign(info.DoF, -2.0);
  info.q_max.assign(info.DoF, 2.0);
  return info;
}

// The conversion is radians over pi times 180, in that order, because the EXPECT_EQ comparisons
// below are exact and need the same sequence of operations.
double Degrees(double radians) { return radians / 3.141592653589793 * 180.0; }

TEST(CalibrationTarget, PutsExternalAxesIntoQeAndTheArmIntoQmInDegrees) {
  // Two external axes first, then a three-joint arm.
  const uvo::JPos target = CalibrationTarget({0.1, -0.2, 0.3, 0.4, 0.5}, {}, Info(2, 3));
  // The first DoF_e posture entries go to q_e and the next DoF_m go to q_m, each converted to
  // degrees.
  EXPECT_EQ(target.q_e[0], Degrees(0.1));
  EXPECT_EQ(target.q_e[1], Degrees(-0.2));
  EXPECT_EQ(target.q_m[0], Degrees(0.3));
  EXPECT_EQ(target.q_m[2], Degrees(0.5));
  // Slots past the robot's own joints stay zero in both fixed-size arrays.
  for (std::size_t i = 3; i < target.q_m.size(); ++i) {
    EXPECT_EQ(target.q_m[i], 0.0) << i;
  }
  for (std::size_t i = 2; i < target.q_e.size(); ++i) {
    EXPECT_EQ(target.q_e[i], 0.0) << i;
  }
}

TEST(CalibrationTarget, AnEmptyPostureTakesTheDefaultWithoutChecks) {
  uvo::RobotInfo no_limits = Info(1, 3);
  // With q_max set below q_min on every axis, any checked value would be refused. Passing shows
  // that the default is taken unchecked. With one external axis, the three default values land in
  // q_m and q_e stays all zero.
  no_limits.q_max.assign(4, -5.0);
  const uvo::JPos target = CalibrationTarget({}, {0.0, 0.34777, 1.0}, no_limits);
  EXPECT_EQ(target.q_m[1], Degrees(0.34777));
  EXPECT_EQ(target.q_m[2], Degrees(1.0));
  EXPECT_EQ(target.q_e, (std::array<double, 6>{}));
}

TEST(CalibrationTarget, RefusesTheSizeBeforeAnyValueAndValuesOutsideTheLimits) {
  const std::string tag = "[zantic::uvo::Maintenance::CalibrateJointTorqueSensors] ";
  const std::string size = tag + "Size of input vector [cali_posture] does not match robot DoF";
  const std::string range = tag + "Input parameter [cali_posture] contains value outside the valid range";
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The first case holds 5.0, outside the ±2 limits, yet gets the size message, so size is checked
  // before any value. An arm of 8 joints or 7 external axes is refused on size even when the
  // posture matches DoF, while 6 and 7 below pass.
  const struct {
    std::string what;
    std::vector<double> posture;
    uvo::RobotInfo info;
    std::string message;
  } cases[] = {
      {"one entry too few, another out of range", {5.0, 0.0}, Info(0, 3), size},
      {"one entry too many", {0, 0, 0, 0}, Info(0, 3), size},
      {"an arm of 8 joints", std::vector<double>(8, 0.0), Info(0, 8), size},
      {"7 external axes", std::vector<double>(10, 0.0), Info(7, 3), size},
      {"above q_max", {0.0, std::nextafter(2.0, 3.0), 0.0}, Info(0, 3), range},
      {"below q_min of an external axis", {-2.5, 0.0, 0.0, 0.0}, Info(1, 3), range},
      {"NaN", {0.0, nan, 0.0}, Info(0, 3), range},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MessageOf<std::invalid_argument>([&] { CalibrationTarget(c.posture, {}, c.info); }), c.message)
        << c.what;
  }
  // Bounds pass; so does the largest robot the target holds.
  EXPECT_NO_THROW(CalibrationTarget({2.0, -2.0, 2.0}, {}, Info(0, 3)));
  EXPECT_NO_THROW(CalibrationTarget(std::vector<double>(13, 0.0), {}, Info(6, 7)));
}

// A missing reachedTarget key reads as not reached, and other keys are ignored. An int counts as
// reached when nonzero, negatives included.
TEST(ReachedTarget, OnlyANonzeroIntegerIsReachedAndAnythingButAnIntegerIsCorrupted) {
  using States = std::map<std::string, uvo::ParamValue>;
  const struct {
    States states;
    bool reached;
  } read[] = {
      {States{}, false},
      {States{{"timePeriod", 1.5}}, false},
      {States{{"reachedTarget", 0}}, false},
      {States{{"reachedTarget", 1}}, true},
      {States{{"reachedTarget", -1}}, true},
  };
  for (const auto& c : read) {
    EXPECT_EQ(ReachedTarget(c.states), c.reached);
  }
  // Any alternative of ParamValue other than int throws runtime_error, even the double 1.0;
  // index() in the failure output names which alternative failed.
  for (const uvo::ParamValue& corrupted :
       {uvo::ParamValue{std::string("nan")}, uvo::ParamValue{1.0}, uvo::ParamValue{std::vector<int>{1, 1}}}) {
    EXPECT_EQ(MessageOf<std::runtime_error>([&] { (void)ReachedTarget(States{{"reachedTarget", corrupted}}); }),
              "[zantic::uvo::Maintenance::CalibrateJointTorqueSensors] Received corrupted data for [reachedTarget]")
        << corrupted.index();
  }
}

}  // namespace
}  // namespace zantic::uvo_impl
