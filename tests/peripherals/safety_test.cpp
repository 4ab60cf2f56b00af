// Safety against the simulated robot: the password and the model at
// construction, the readings from the robot information and the stream
// data, and the setters' checks and request layouts.
#include "zantic/uvo/safety.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "message_of.hpp"
#include "sim_robot_suite.hpp"

namespace zantic::uvo {
namespace {

using test::MessageOf;
using zantic::test::WaitUntil;

constexpr const char* kPassword = "zyqwox";
// Turns the model's defaults from degrees into radians for the exact comparisons in
// DefaultsHoldTheModelsThreeJointsInRadians. Exact equality holds only while the test computes
// degrees / 180.0 * kPi in the same order as the expected value.
constexpr double kPi = 3.141592653589793;

// Request records hold 32-bit floats, so expected values go through the same double-to-float
// narrowing. Without it, a double such as 0.1 would never equal the float that was sent.
std::vector<float> AsFloats(const std::vector<double>& values) { return {values.begin(), values.end()}; }

// robot_ comes from the shared suite. The Safety member is built again for every test, after the
// base part of the fixture is constructed.
class SafetyOnVarno4 : public test::SimRobotSuite {
 protected:
  Safety safety_{*robot_, kPassword};
};

TEST_F(SafetyOnVarno4, OnlyTheExactPasswordIsAccepted) {
  // Each candidate is copied into a std::string, so the empty literal is a real empty password.
  // The brackets in the failure output make leading and trailing spaces visible.
  for (const std::string password : {"zyqwox1", "ZYQWOX", "Zyqwox", "", "zyqwox ", " zyqwox", "zyqwo"}) {
    EXPECT_EQ(MessageOf<std::invalid_argument>([&] { Safety refused(*robot_, password); }),
              "[zantic::uvo::Safety] The provided password is incorrect")
        << "[" << password << "]";
  }
  // The fixture's own Safety, built with kPassword, did construct, and the default robot's model
  // yields 7 joints of defaults.
  EXPECT_EQ(safety_.default_limits().q_min.size(), 7U);
}

TEST_F(SafetyOnVarno4, SettersSendTheirValuesAsFloatsInTheirLayouts) {
  const SafetyLimits defaults = safety_.default_limits();
  // Bounds are accepted, and a minimum may lie above its maximum.
  safety_.SetJointPositionLimits(defaults.q_max, defaults.q_min);
  // Command 100 carries the 7 values passed as minima followed by the 7 passed as maxima, 14
  // floats in all. Here the defaults' maxima go first because they were passed as the minima.
  const sim::RequestRecord positions = LastRequest(100);
  std::vector<float> expected = AsFloats(defaults.q_max);
  // Named for its place in the call: it holds q_min, which was passed as the maxima.
  const std::vector<float> maxima = AsFloats(defaults.q_min);
  expected.insert(expected.end(), maxima.begin(), maxima.end());
  EXPECT_EQ(positions.floats, expected);
  // The position layout uses only the float list. The int, string and text parts must stay empty.
  EXPECT_TRUE(positions.ints.empty());
  EXPECT_TRUE(positions.strings.empty());
  EXPECT_TRUE(positions.text.empty());

  safety_.SetJointVelocityNormalLimits(defaults.dq_max_normal);
  // Command 101 is the normal velocity limits: one float per joint, in joint order.
  EXPECT_EQ(LastRequest(101).floats, AsFloats(defaults.dq_max_normal));
  // The reduced limits may reach the normal-operation default.
  safety_.SetJointVelocityReducedLimits(defaults.dq_max_normal);
  // Command 102 is the reduced limits. It uses the same float-only layout as 101.
  EXPECT_EQ(LastRequest(102).floats, AsFloats(defaults.dq_max_normal));
  EXPECT_TRUE(LastRequest(102).ints.empty());

  // The limiting factor travels as a float and the error threshold as an int32, each in its own
  // list. 0.1F matches only because the double 0.1 is narrowed the same way.
  safety_.SetJointOutputTorqueRegulator(0.1, 5);
  const sim::RequestRecord regulator = LastRequest(103);
  EXPECT_EQ(regulator.ints, std::vector<std::int32_t>{5});
  EXPECT_EQ(regulator.floats, std::vector<float>{0.1F});
  // Each setter sent exactly one request, in call order. None of them issued a read before
  // writing.
  EXPECT_EQ(ReceivedCommands(), (std::vector<std::uint16_t>{100, 101, 102, 103}));
}

// One table of bad calls is run twice. In IDLE it shows each argument check. After the mode
// change, the same calls report the mode instead, which proves the mode check runs first.
TEST_F(SafetyOnVarno4, TheModeComesFirstThenTheArgumentsAndNothingIsSentWhenACheckFails) {
  // Six values against the robot's 7 joints, so the size check fails.
  const std::vector<double> six(6, 1.0);
  // NaN fails any greater-than-zero test, so it is reported as not positive. 1e-50 is positive as
  // a double but becomes zero as a float, and the table expects the same refusal. 2147483648U is
  // one past the largest int32.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    std::string setter;
    std::function<void()> call;
    std::string argument_message;
  } cases[] = {
      {"SetJointPositionLimits", [&] { safety_.SetJointPositionLimits(six, six); },
       "Size of input vector [min_positions] does not match robot DoF"},
      {"SetJointVelocityNormalLimits", [&] { safety_.SetJointVelocityNormalLimits(six); },
       "Size of input vector [max_velocities] does not match robot DoF"},
      {"SetJointVelocityReducedLimits",
       [&] { safety_.SetJointVelocityReducedLimits({1, 1, 1, 1, 1, 1, 0.5}); },
       "Input parameter [max_velocities] contains value outside the valid range"},
      {"SetJointOutputTorqueRegulator", [&] { safety_.SetJointOutputTorqueRegulator(nan, 5); },
       "Input parameter [limiting_factor] is not positive"},
      {"SetJointOutputTorqueRegulator", [&] { safety_.SetJointOutputTorqueRegulator(1e-50, 5); },
       "Input parameter [limiting_factor] is not positive"},
      {"SetJointOutputTorqueRegulator", [&] { safety_.SetJointOutputTorqueRegulator(0.5, 2147483648U); },
       "Input parameter [error_threshold] is not positive"},
  };
  // The setter's name sits inside the tag, so the table's setter field must match the method that
  // actually threw.
  for (const auto& c : cases) {
    EXPECT_EQ(MessageOf<std::invalid_argument>(c.call), "[zantic::uvo::Safety::" + c.setter + "] " + c.argument_message);
  }
  // Leaves IDLE for real-time joint torque mode. Every case below then fails on the mode, whatever
  // its argument.
  EnterMode(sim::modes::kRtJointTorque);
  for (const auto& c : cases) {
    EXPECT_EQ(MessageOf<std::logic_error>(c.call), "[zantic::uvo::Safety::" + c.setter + "] Robot is not in IDLE mode");
  }
  // Neither pass sent anything: all twelve rejections happened before a request was built.
  EXPECT_TRUE(ReceivedCommands().empty());
}

TEST_F(SafetyOnVarno4, AFailedRequestIsReportedAsNotDelivered) {
  // Only command 103 is made to fail. The failure shows up as a runtime_error saying the request
  // was not delivered.
  sim_->faults(sim::Service::kUvo).SetFailure(103, true);
  EXPECT_EQ(MessageOf<std::runtime_error>([&] { safety_.SetJointOutputTorqueRegulator(0.5, 1); }),
            "[zantic::uvo::Safety::SetJointOutputTorqueRegulator] Failed to deliver the request");
  // Command 103 is still set to fail. That is harmless here, because SetJointPositionLimits sends
  // only command 100.
  sim_->faults(sim::Service::kUvo).SetFailure(100, true);
  const SafetyLimits defaults = safety_.default_limits();
  EXPECT_EQ(MessageOf<std::runtime_error>([&] { safety_.SetJointPositionLimits(defaults.q_min, defaults.q_max); }),
            "[zantic::uvo::Safety::SetJointPositionLimits] Failed to deliver the request");
}

// A Dawnreach arm of 3 joints on one external axis: the defaults cover the
// arm, the limits in force leave the axis out.
class SafetyOnDawnreachWithAxis : public test::SimRobotSuite {
 protected:
  static void SetUpTestSuite() {
    sim::SimOptions options;
    options.serial_number = "Dawnreach-SIM0002";
    options.external_axes = 1;
    options.arm_joints = 3;
    options.q_min = {-4.0, -1.0, -1.5, -2.0};
    options.q_max = {4.0, 1.0, 1.5, 2.0};
    options.dq_max = {8.0, 2.0, 2.5, 3.0};
    StartRobot(options);
  }

  Safety safety_{*robot_, kPassword};
};

// The defaults come from the model, not from the options. They have 3 entries, and the first
// minimum is -55 degrees, not the -1.0 given at index 1 of the options.
TEST_F(SafetyOnDawnreachWithAxis, DefaultsHoldTheModelsThreeJointsInRadians) {
  const SafetyLimits defaults = safety_.default_limits();
  ASSERT_EQ(defaults.q_min.size(), 3U);
  EXPECT_EQ(defaults.q_max.size(), 3U);
  EXPECT_EQ(defaults.dq_max_normal.size(), 3U);
  EXPECT_EQ(defaults.dq_max_reduced.size(), 3U);
  EXPECT_EQ(defaults.q_min[0], -55 / 180.0 * kPi);
  EXPECT_EQ(defaults.q_max[1], 68.5 / 180.0 * kPi);
}

TEST_F(SafetyOnDawnreachWithAxis, CurrentLimitsWidenTheArmsLimitsAndFollowTheReducedState) {
  const RobotInfo info = robot_->info();
  const SafetyLimits normal = safety_.current_limits();
  ASSERT_EQ(normal.q_min.size(), 3U);
  for (std::size_t joint = 0; joint < 3; ++joint) {
    EXPECT_EQ(normal.q_min[joint], info.q_min[joint + 1] - 0.0436332) << joint;
    EXPECT_EQ(normal.q_max[joint], info.q_max[joint + 1] + 0.0436332) << joint;
    EXPECT_EQ(normal.dq_max_normal[joint], info.dq_max[joint + 1] + 0.174533) << joint;
  }
  // While the robot is not reduced, only the normal velocity list is filled.
  EXPECT_TRUE(normal.dq_max_reduced.empty());

  sim::StatusWords reduced;
  reduced.primary = 10;
  sim_->SetStatusWords(reduced);
  // Status words reach the client asynchronously, so the test polls until robot_ reports the
  // reduced state before reading limits again.
  ASSERT_TRUE(WaitUntil([] { return robot_->reduced(); }));
  const SafetyLimits in_reduced = safety_.current_limits();
  // In the reduced state the same widened velocities move to dq_max_reduced, dq_max_normal
  // empties, and the position bounds stay as they were.
  EXPECT_EQ(in_reduced.dq_max_reduced, normal.dq_max_normal);
  EXPECT_TRUE(in_reduced.dq_max_normal.empty());
  EXPECT_EQ(in_reduced.q_min, normal.q_min);
}

// Each safety input follows the status flag at the same index. Flags 0, 5 and 7 give true in
// exactly those places.
TEST_F(SafetyOnDawnreachWithAxis, SafetyInputsFollowTheStatusFlags) {
  sim::StatusWords words;
  words.flags[0] = true;
  words.flags[5] = true;
  words.flags[7] = true;
  sim_->SetStatusWords(words);
  const std::array<bool, 8> expected{true, false, false, false, false, true, false, true};
  EXPECT_TRUE(WaitUntil([&] { return safety_.safety_inputs() == expected; }));
}

// The DoF check counts only the 3 arm joints. Three values are sent as given, while four, which
// would also cover the axis, are refused.
TEST_F(SafetyOnDawnreachWithAxis, SizesCountTheArmJointsOnly) {
  const std::vector<double> arm{1.0, 1.0, 1.0};
  safety_.SetJointVelocityNormalLimits(arm);
  EXPECT_EQ(LastRequest(101).floats, AsFloats(arm));
  EXPECT_EQ(MessageOf<std::invalid_argument>([&] { safety_.SetJointVelocityNormalLimits({1.0, 1.0, 1.0, 1.0}); }),
            "[zantic::uvo::Safety::SetJointVelocityNormalLimits] Size of input vector [max_velocities] does not match "
            "robot DoF");
}

// One row per refused construction. The model comes from serial_number and the joint count from
// arm_joints.
struct ConstructionCase {
  std::string name;
  std::string serial_number;
  int arm_joints;
  std::string password;
  bool invalid_argument;  // else a std::logic_error of another kind
  std::string message;
};

// gtest prints only the case name when a parameterised test fails.
void PrintTo(const ConstructionCase& c, std::ostream* out) { *out << c.name; }

class SafetyConstruction : public testing::TestWithParam<ConstructionCase> {};

// Each case starts its own SimulatedRobot and connects to it. The log is cleared after connecting,
// so only Safety's own traffic is counted. The final check expects no request at all, so every
// refusal happens before the first request.
TEST_P(SafetyConstruction, ChecksThePasswordBeforeTheModel) {
  const ConstructionCase& c = GetParam();
  sim::SimOptions options;
  options.serial_number = c.serial_number;
  options.arm_joints = c.arm_joints;
  sim::SimulatedRobot sim(options);
  const auto robot = test::ConnectRobot(c.serial_number);
  sim.log().Clear();
  try {
    // Construction must throw. Reaching the next line marks the test failed.
    Safety safety(*robot, c.password);
    ADD_FAILURE() << "constructed";
  } catch (const std::logic_error& error) {
    EXPECT_EQ(error.what(), c.message);
    EXPECT_EQ(dynamic_cast<const std::invalid_argument*>(&error) != nullptr, c.invalid_argument);
  }
  EXPECT_TRUE(sim.log().Snapshot().requests.empty());
}

// The first row pairs a wrong password with a model that has no defaults and expects the password
// message, which shows the password is checked first. The last row expects a refusal when an arm
// of 4 joints meets a model whose defaults cover 3.
INSTANTIATE_TEST_SUITE_P(
    Table, SafetyConstruction,
    testing::Values(
        ConstructionCase{"WrongPasswordOnAModelWithoutDefaults", "BrisoraL-SIM0003", 7, "wrong", true, "[zantic::uvo::Safety] The provided password is incorrect"},
        ConstructionCase{"ModelWithoutDefaults", "BrisoraL-SIM0003", 7, kPassword, false,
                         "[zantic::uvo::Safety] Default safety limits of robot model [BrisoraL] is not finalized"},
        ConstructionCase{"ArmLongerThanItsModelsDefaults", "Dawnreach-SIM0004", 4, kPassword, false,
                         "[zantic::uvo::Safety] Default safety limits of robot model [Dawnreach] cover 3 joints, "
                         "fewer than the robot's 4"}),
    [](const testing::TestParamInfo<ConstructionCase>& info) { return info.param.name; });

}  // namespace
}  // namespace zantic::uvo
