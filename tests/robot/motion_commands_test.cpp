// Motion streaming and motion commands of a Robot, as the simulated robot
// receives them, and the checks that keep a command from being sent.
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "base/logger.hpp"
#include "late_commands.hpp"
#include "message_of.hpp"
#include "motion_arguments.hpp"
#include "sim_robot_suite.hpp"

namespace zantic::uvo {
namespace {

using test::MessageOf;
using zantic::test::WaitUntil;
using MotionCommands = uvo_msgs::msg::MotionCommands;

// Drives a Robot connected to the simulated robot and checks the MotionCommands messages the
// simulator receives. Each stream and send operation puts its arguments, as 32-bit reals, into its
// own fields and leaves zeros elsewhere. Tests enter a control mode, make a call and inspect the
// message that Sent or AwaitCommandAfter yields, with MotionCommandsReceived taken before a call
// so AwaitCommandAfter waits for a newer message. Rejected calls are shown to be unsent through
// cmd_count, so each such test brackets its rejections between two accepted sends and compares
// their counts. The fixture's robot_ and sim_ are reached from captureless lambdas, so they are
// not per-test state.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using test::kLimits;
using test::kPose;
using test::kPositions;
using test::kTwist;
using test::kWrench;
using test::Waypoint;

// Each value is distinct, so a value that lands in the wrong field of the message shows up;
// kAccelerations also serves as the torques.
const std::vector<double> kVelocities{0.01, 0.02, 0.03, 0.04, 0.05, 0.06, 0.07};
const std::vector<double> kAccelerations{-1, -2, -3, -4, -5, -6, -7};
// Six values for the Cartesian acceleration, which the tests below find only in the real-time
// Cartesian stream.
const std::array<double, 6> kAcceleration{-1, -2, -3, -4, -5, -6};

// Converts the doubles the way the message stores them, so expected lists compare equal to what
// the simulator received.
std::vector<float> Floats(const std::vector<double>& values) { return {values.begin(), values.end()}; }
template <std::size_t N>
std::array<float, N> Floats(const std::array<double, N>& values) {
  std::array<float, N> floats{};
  std::copy(values.begin(), values.end(), floats.begin());
  return floats;
}
// One zero per joint: the joint lists of a message stay seven long even in fields that an
// operation leaves unset.
const std::vector<float> kZeros(7, 0.0F);

// Compares by address, so every pointer in kept must point into this same joint object; each of
// the six lists it does not name must be all zeros.
void ExpectJointListsZeroExcept(const uvo_msgs::msg::JointCmd& joint,
                                const std::vector<const std::vector<float>*>& kept) {
  for (const auto* list : {&joint.torques(), &joint.positions(), &joint.velocities(), &joint.accelerations(),
                           &joint.max_vel(), &joint.max_acc()}) {
    if (std::find(kept.begin(), kept.end(), list) == kept.end()) {
      EXPECT_EQ(*list, kZeros);
    }
  }
}

class MotionCommandsTest : public test::SimRobotSuite {};

TEST_F(MotionCommandsTest, JointStreamsCarryTheirModeAndConvertedValues) {
  const MotionCommands torque =
      Sent(sim::modes::kRtJointTorque, [] { robot_->StreamJointTorque(kAccelerations, true, false, 50.0); });
  EXPECT_EQ(torque.mode(), 2);
  EXPECT_EQ(torque.joint_cmd().torques(), Floats(kAccelerations));
  // Both options travel negated.
  EXPECT_FALSE(torque.joint_cmd().torque_flag_1());
  EXPECT_TRUE(torque.joint_cmd().torque_flag_2());
  // The friction compensation scale passes unchanged; 50 lies inside the range that the rejection
  // test probes with -1 and 100.5.
  EXPECT_FLOAT_EQ(torque.joint_cmd().friction_comp_scale(), 50.0F);
  ExpectJointListsZeroExcept(torque.joint_cmd(), {&torque.joint_cmd().torques()});

  // StreamJointPosition serves two modes and stamps the message with whichever of them the robot
  // is in.
  for (const std::int16_t mode : {sim::modes::kRtJointImpedance, sim::modes::kRtJointPosition}) {
    const MotionCommands position =
        Sent(mode, [] { robot_->StreamJointPosition(kPositions, kVelocities, kAccelerations); });
    EXPECT_EQ(position.mode(), mode) << "the current mode is sent";
    const auto& joint = position.joint_cmd();
    EXPECT_EQ(joint.positions(), Floats(kPositions));
    EXPECT_EQ(joint.velocities(), Floats(kVelocities));
    EXPECT_EQ(joint.accelerations(), Floats(kAccelerations));
    // The torques that the earlier torque stream filled are zero here, so no field carries over
    // from one command to the next.
    EXPECT_EQ(joint.torques(), kZeros);
    EXPECT_EQ(joint.max_vel(), kZeros);
    EXPECT_TRUE(joint.torque_flag_1() == false && joint.torque_flag_2() == false) << "nothing left of the torques";
    EXPECT_FLOAT_EQ(static_cast<float>(sim_->joint_positions()[6]), 0.7F) << "the robot follows";
  }

  for (const std::int16_t mode : {sim::modes::kNrtJointImpedance, sim::modes::kNrtJointPosition}) {
    // The arguments are positions, velocities, max_vel and max_acc; kVelocities passed as max_acc
    // must land in max_acc, while the accelerations and torques stay zero.
    const MotionCommands target =
        Sent(mode, [] { robot_->SendJointPosition(kPositions, kVelocities, kLimits, kVelocities); });
    EXPECT_EQ(target.mode(), mode);
    const auto& joint = target.joint_cmd();
    EXPECT_EQ(joint.positions(), Floats(kPositions));
    EXPECT_EQ(joint.max_vel(), Floats(kLimits));
    EXPECT_EQ(joint.max_acc(), Floats(kVelocities));
    ExpectJointListsZeroExcept(joint, {&joint.positions(), &joint.velocities(), &joint.max_vel(), &joint.max_acc()});
  }
}

TEST_F(MotionCommandsTest, CartesianCommandsCarryTheirFields) {
  const MotionCommands stream = Sent(sim::modes::kRtCartesianMotionForce,
                                     [] { robot_->StreamCartesianMotionForce(kPose, kWrench, kTwist, kAcceleration); });
  EXPECT_EQ(stream.mode(), 9);
  const auto& cartesian = stream.cartesian_cmd();
  EXPECT_EQ(cartesian.pose(), Floats(kPose));
  EXPECT_EQ(cartesian.wrench(), Floats(kWrench));
  EXPECT_EQ(cartesian.velocity(), Floats(kTwist));
  EXPECT_EQ(cartesian.acceleration(), Floats(kAcceleration));
  // A stream fills no speed limits and no duration; the send operations carry those.
  EXPECT_EQ(cartesian.max_linear_vel(), 0.0F);
  EXPECT_EQ(cartesian.duration(), 0.0F);
  ExpectJointListsZeroExcept(stream.joint_cmd(), {});

  // SendCartesianMotionForce fills the four limits but no acceleration and no waypoint list, in
  // both of its modes.
  for (const std::int16_t mode : {sim::modes::kNrtCartesianMotionForce, sim::modes::kNrtSuperPrimitive}) {
    const MotionCommands target =
        Sent(mode, [] { robot_->SendCartesianMotionForce(kPose, kWrench, kTwist, 0.1, 0.2, 0.3, 0.4); });
    EXPECT_EQ(target.mode(), mode);
    const auto& limits = target.cartesian_cmd();
    EXPECT_EQ(limits.pose(), Floats(kPose));
    EXPECT_EQ(limits.acceleration(), (std::array<float, 6>{}));
    EXPECT_EQ(std::vector<float>({limits.max_linear_vel(), limits.max_angular_vel(), limits.max_linear_acc(),
                                  limits.max_angular_acc()}),
              std::vector<float>({0.1F, 0.2F, 0.3F, 0.4F}));
    EXPECT_TRUE(target.cart_cmds().empty());
  }

  // Two waypoints, with one joint position vector per waypoint; kVelocities serves here as the
  // second one.
  const MotionCommands path = Sent(sim::modes::kNrtSuperPrimitive, [] {
    robot_->SendMultiCartesianMotionForce({Waypoint(0.4, 1.5), Waypoint(0.5, 0.0)}, {kPositions, kVelocities});
  });
  EXPECT_EQ(path.mode(), 11);
  ASSERT_EQ(path.cart_cmds().size(), 2U);
  EXPECT_FLOAT_EQ(path.cart_cmds()[0].pose()[0], 0.4F);
  EXPECT_FLOAT_EQ(path.cart_cmds()[0].duration(), 1.5F);
  EXPECT_FLOAT_EQ(path.cart_cmds()[1].pose()[0], 0.5F);
  EXPECT_EQ(path.cart_cmds()[1].duration(), 0.0F) << "a duration of 0 is accepted";
  EXPECT_FLOAT_EQ(path.cart_cmds()[1].max_angular_acc(), 0.4F);
  EXPECT_EQ(path.cart_cmds()[1].wrench(), Floats(kWrench));
  EXPECT_EQ(path.cart_cmds()[1].acceleration(), (std::array<float, 6>{}));
  EXPECT_EQ(path.joint_pos(), (std::vector<std::vector<float>>{Floats(kPositions), Floats(kVelocities)}));
  // The single Cartesian command stays zero; only cart_cmds and joint_pos carry the path.
  EXPECT_EQ(path.cartesian_cmd().pose(), (std::array<float, 7>{}));
  ExpectJointListsZeroExcept(path.joint_cmd(), {});
}

TEST_F(MotionCommandsTest, ASwitchRestartsTheCountAndRejectedCallsConsumeNone) {
  robot_->SwitchMode(Mode::RT_JOINT_POSITION);
  ASSERT_TRUE(WaitUntil([] { return robot_->mode() == Mode::RT_JOINT_POSITION; }));
  // The count is taken before the call, so AwaitCommandAfter waits for a message newer than it.
  std::uint64_t before = MotionCommandsReceived();
  robot_->StreamJointPosition(kPositions, kVelocities, kAccelerations);
  auto first = AwaitCommandAfter(before);
  ASSERT_TRUE(first.has_value());
  // The first command after SwitchMode carries count 1.
  EXPECT_EQ(first->cmd_count(), 1);

  // One call is refused for a one-element position list and one for a torque stream outside its
  // mode; neither may advance the count, so the next command must carry 2.
  EXPECT_THROW(robot_->StreamJointPosition({0.1}, kVelocities, kAccelerations), std::invalid_argument);
  EXPECT_THROW(robot_->StreamJointTorque(kPositions, false, false, 0.0), std::logic_error);
  before = MotionCommandsReceived();
  robot_->StreamJointPosition(kPositions, kVelocities, kAccelerations);
  auto second = AwaitCommandAfter(before);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->cmd_count(), 2);
}

TEST_F(MotionCommandsTest, RejectedCallsSendNothing) {
  // Each row holds a mode to enter, a call that must throw, the exact exception type and its full
  // message.
  struct Row {
    std::int16_t mode;
    std::function<void()> call;
    const std::type_info& error;
    std::string message;
  };
  const std::string stream_torque = "[zantic::uvo::Robot::StreamJointTorque] ";
  const std::string send_joint = "[zantic::uvo::Robot::SendJointPosition] ";
  const std::string send_cartesian = "[zantic::uvo::Robot::SendCartesianMotionForce] ";
  const std::string multi = "[zantic::uvo::Robot::SendMultiCartesianMotionForce] ";
  const std::string limits =
      "Input parameters [max_linear_vel, max_angular_vel, max_linear_acc, max_angular_acc] must be greater than 0";
  const std::vector<double> zeros(7, 0.0);
  std::vector<double> one_tiny = kLimits;
  // 1e-17 is positive but below the double epsilon, so it does not count as greater than 0.
  one_tiny[3] = 1e-17;
  std::vector<double> one_nan = kLimits;
  one_nan[6] = kNaN;
  NrtCartesianCmd no_speed = Waypoint(0.4, 1.0);
  // A waypoint that is valid except for its zero linear speed limit.
  no_speed.max_linear_vel = 0.0;
  // Values that no bound of their own refuses, but that are no finite 32-bit
  // real: 1e300 and 1e39 would arrive as infinity.
  std::vector<double> one_huge = kPositions;
  one_huge[2] = 1e300;
  std::vector<double> one_beyond_float = kLimits;
  one_beyond_float[0] = 1e39;
  std::array<double, 7> nan_pose = kPose;
  nan_pose[3] = kNaN;
  // An infinite duration is not negative, yet no float can carry it.
  NrtCartesianCmd endless = Waypoint(0.5, std::numeric_limits<double>::infinity());
  const auto& invalid = typeid(std::invalid_argument);
  // Some rows fix which check wins when a call breaks two rules: a one-element torque list with a
  // NaN scale reports the size, not the scale.
  const Row rows[] = {
      {2, [] { robot_->StreamJointTorque(kPositions, false, false, 100.5); }, invalid,
       stream_torque + "Input parameter [friction_comp_scale] is outside the valid range"},
      {2, [] { robot_->StreamJointTorque(kPositions, false, false, -1.0); }, invalid,
       stream_torque + "Input parameter [friction_comp_scale] is outside the valid range"},
      {2, [] { robot_->StreamJointTorque(kPositions, false, false, kNaN); }, invalid,
       stream_torque + "Input parameter [friction_comp_scale] is outside the valid range"},
      {2, [] { robot_->StreamJointTorque({1.0}, false, false, kNaN); }, invalid,
       stream_torque + "Size of input vector [torques] does not match robot DoF"},
      {5, [] { robot_->StreamJointTorque(kPositions, false, false, 0.0); }, typeid(std::logic_error),
       stream_torque + "Robot is not in an applicable control mode"},
      {2, [one_huge] { robot_->StreamJointTorque(one_huge, false, false, 0.0); }, invalid,
       stream_torque + "Input parameter [torques] contains value outside the valid range"},
      // The torques are checked before the scale.
      {2, [one_huge] { robot_->StreamJointTorque(one_huge, false, false, 100.5); }, invalid,
       stream_torque + "Input parameter [torques] contains value outside the valid range"},
      {5, [one_huge] { robot_->StreamJointPosition(kPositions, kVelocities, one_huge); }, invalid,
       "[zantic::uvo::Robot::StreamJointPosition] Input parameter [accelerations] contains value outside the valid "
       "range"},
      {9, [nan_pose] { robot_->StreamCartesianMotionForce(nan_pose, kWrench, kTwist, kAcceleration); }, invalid,
       "[zantic::uvo::Robot::StreamCartesianMotionForce] Input parameter [pose] contains value outside the valid "
       "range"},
      {6, [one_beyond_float] { robot_->SendJointPosition(kPositions, kVelocities, one_beyond_float, kLimits); },
       invalid, send_joint + "Input parameter [max_vel] contains value outside the valid range"},
      {10, [] { robot_->SendCartesianMotionForce(kPose, kWrench, kTwist, 1e300, 0.2, 0.3, 0.4); }, invalid,
       send_cartesian + "Input parameter [max_linear_vel] contains value outside the valid range"},
      {11,
       [endless] {
         robot_->SendMultiCartesianMotionForce({Waypoint(0.4, 1.0), endless}, {kPositions, kPositions});
       },
       invalid, multi + "Input parameter [cart_cmds] contains value outside the valid range"},
      {11,
       [one_huge] {
         robot_->SendMultiCartesianMotionForce({Waypoint(0.4, 1.0), Waypoint(0.5, 1.0)}, {kPositions, one_huge});
       },
       invalid, multi + "Input parameter [joint_pos] contains value outside the valid range"},
      // Waypoint by waypoint, each whole before the next; the joint
      // positions after every waypoint.
      {11,
       [endless, no_speed] {
         robot_->SendMultiCartesianMotionForce({endless, no_speed}, {kPositions, kPositions});
       },
       invalid, multi + "Input parameter [cart_cmds] contains value outside the valid range"},
      {11,
       [one_huge] {
         robot_->SendMultiCartesianMotionForce({Waypoint(0.4, 1.0), Waypoint(0.5, -0.1)}, {one_huge, kPositions});
       },
       invalid, multi + "Input parameter [duration] cannot be negative"},
      {3, [] { robot_->StreamJointPosition(kPositions, {}, kAccelerations); }, invalid,
       "[zantic::uvo::Robot::StreamJointPosition] Size of input vector [velocities] does not match robot DoF"},
      {9, [] { robot_->StreamJointPosition(kPositions, kVelocities, kAccelerations); }, typeid(std::logic_error),
       "[zantic::uvo::Robot::StreamJointPosition] Robot is not in an applicable control mode"},
      {5, [] { robot_->StreamCartesianMotionForce(kPose, kWrench, kTwist, kAcceleration); }, typeid(std::logic_error),
       "[zantic::uvo::Robot::StreamCartesianMotionForce] Robot is not in an applicable control mode"},
      // The size of [max_vel] is checked before any value is compared.
      {6, [zeros] { robot_->SendJointPosition(kPositions, kVelocities, {0.0}, zeros); }, invalid,
       send_joint + "Size of input vector [max_vel] does not match robot DoF"},
      {6, [zeros] { robot_->SendJointPosition(kPositions, kVelocities, kLimits, zeros); }, invalid,
       send_joint + "Input parameters [max_vel] and [max_acc] must be greater than 0"},
      {4, [one_tiny] { robot_->SendJointPosition(kPositions, kVelocities, one_tiny, kLimits); }, invalid,
       send_joint + "Input parameters [max_vel] and [max_acc] must be greater than 0"},
      {4, [one_nan] { robot_->SendJointPosition(kPositions, kVelocities, kLimits, one_nan); }, invalid,
       send_joint + "Input parameters [max_vel] and [max_acc] must be greater than 0"},
      {10, [] { robot_->SendCartesianMotionForce(kPose, kWrench, kTwist, 0.1, 0.0, 0.3, 0.4); }, invalid,
       send_cartesian + limits},
      {11, [] { robot_->SendCartesianMotionForce(kPose, kWrench, kTwist, 0.1, 0.2, 0.3, kNaN); }, invalid,
       send_cartesian + limits},
      {9, [] { robot_->SendCartesianMotionForce(kPose, kWrench, kTwist, 0.1, 0.2, 0.3, 0.4); },
       typeid(std::logic_error), send_cartesian + "Robot is not in an applicable control mode"},
      {11, [] { robot_->SendMultiCartesianMotionForce({}, {}); }, invalid,
       multi + "Input parameter [cart_cmds] cannot be empty"},
      {11, [] { robot_->SendMultiCartesianMotionForce({Waypoint(0.4, 1.0)}, {}); }, invalid,
       multi + "Input parameter [joint_pos] cannot be empty"},
      {11,
       [] {
         robot_->SendMultiCartesianMotionForce({Waypoint(0.4, 1.0)}, {kPositions, kPositions});
       },
       invalid, multi + "[cart_cmds] and [joint_pos] must contain the same number of waypoints"},
      {11,
       [] {
         // An empty vector in joint_pos is reported as a size error, not a range error.
         robot_->SendMultiCartesianMotionForce({Waypoint(0.4, 1.0), Waypoint(0.5, 1.0)}, {kPositions, {}});
       },
       invalid, multi + "Each joint position vector in [joint_pos] must contain 7 elements"},
      {11,
       [] {
         robot_->SendMultiCartesianMotionForce({Waypoint(0.4, 1.0), Waypoint(0.5, -0.1)}, {kPositions, kPositions});
       },
       invalid, multi + "Input parameter [duration] cannot be negative"},
      {11,
       [no_speed] {
         robot_->SendMultiCartesianMotionForce({Waypoint(0.4, 1.0), no_speed}, {kPositions, kPositions});
       },
       invalid, multi + limits},
      {10, [] { robot_->SendMultiCartesianMotionForce({Waypoint(0.4, 1.0)}, {kPositions}); }, typeid(std::logic_error),
       multi + "Robot is not in an applicable control mode"},
  };
  // An accepted command before the rejections gives the count to compare against at the end.
  const MotionCommands before = Sent(5, [] { robot_->StreamJointPosition(kPositions, kVelocities, kAccelerations); });
  for (const Row& row : rows) {
    // Each row enters its own mode first, so a mode error can appear only where the row expects
    // one.
    EnterMode(row.mode);
    try {
      row.call();
      ADD_FAILURE() << "accepted: " << row.message;
    } catch (const std::exception& error) {
      // typeid compares the exact dynamic type, so an invalid_argument where a logic_error is
      // expected fails, although invalid_argument derives from logic_error.
      EXPECT_EQ(typeid(error), row.error) << error.what();
      EXPECT_EQ(std::string(error.what()), row.message);
    }
  }
  // Had any rejected call been sent, it would have taken a count.
  const MotionCommands after = Sent(5, [] { robot_->StreamJointPosition(kPositions, kVelocities, kAccelerations); });
  // The final send itself takes the one extra count.
  EXPECT_EQ(after.cmd_count(), before.cmd_count() + 1);
}

// Each motion operation in every control mode: sent, with the mode of its
// row, in the modes it accepts; refused with the mode error, and nothing
// sent, in every other one (the real-time modes included for the send
// operations).
TEST_F(MotionCommandsTest, EachMotionOperationAcceptsOnlyItsModes) {
  // sent is the mode the message must carry; when it is empty, the message must carry the mode the
  // robot is in.
  struct Row {
    std::string operation;
    std::function<void()> call;
    std::set<std::int16_t> accepted;
    std::optional<std::int16_t> sent;  // the current mode when empty
  };
  const Row rows[] = {
      {"StreamJointTorque", [] { robot_->StreamJointTorque(kPositions, false, false, 0.0); },
       {sim::modes::kRtJointTorque}, sim::modes::kRtJointTorque},
      {"StreamJointPosition", [] { robot_->StreamJointPosition(kPositions, kVelocities, kAccelerations); },
       {sim::modes::kRtJointImpedance, sim::modes::kRtJointPosition}, std::nullopt},
      {"StreamCartesianMotionForce",
       [] { robot_->StreamCartesianMotionForce(kPose, kWrench, kTwist, kAcceleration); },
       {sim::modes::kRtCartesianMotionForce}, sim::modes::kRtCartesianMotionForce},
      {"SendJointPosition", [] { robot_->SendJointPosition(kPositions, kVelocities, kLimits, kLimits); },
       {sim::modes::kNrtJointImpedance, sim::modes::kNrtJointPosition}, std::nullopt},
      {"SendCartesianMotionForce",
       [] { robot_->SendCartesianMotionForce(kPose, kWrench, kTwist, 0.1, 0.2, 0.3, 0.4); },
       {sim::modes::kNrtCartesianMotionForce, sim::modes::kNrtSuperPrimitive}, std::nullopt},
      {"SendMultiCartesianMotionForce",
       [] { robot_->SendMultiCartesianMotionForce({Waypoint(0.4, 1.0)}, {kPositions}); },
       {sim::modes::kNrtSuperPrimitive}, sim::modes::kNrtSuperPrimitive},
  };
  // The baseline count, used as in the rejection test.
  const MotionCommands first = Sent(5, [] { robot_->StreamJointPosition(kPositions, kVelocities, kAccelerations); });
  int accepted_calls = 0;
  for (const Row& row : rows) {
    // Walks every mode number from kIdle to kAutoRecovery inclusive, for each operation.
    for (std::int16_t mode = sim::modes::kIdle; mode <= sim::modes::kAutoRecovery; ++mode) {
      SCOPED_TRACE(row.operation + " in mode " + std::to_string(mode));
      if (row.accepted.contains(mode)) {
        // An accepted call must produce a message whose mode is row.sent or, when that is empty,
        // the mode just entered.
        EXPECT_EQ(Sent(mode, row.call).mode(), row.sent.value_or(mode));
        ++accepted_calls;
      } else {
        EnterMode(mode);
        // The refusal must name its operation, for example [zantic::uvo::Robot::SendJointPosition]
        // in that row.
        EXPECT_EQ(MessageOf<std::logic_error>(row.call),
                  "[zantic::uvo::Robot::" + row.operation + "] Robot is not in an applicable control mode");
      }
    }
  }
  // Had any refused call been sent, it would have taken a count.
  const MotionCommands last = Sent(5, [] { robot_->StreamJointPosition(kPositions, kVelocities, kAccelerations); });
  // Each accepted Sent took one count and the final send one more, so any leaked refusal would
  // make the count larger.
  EXPECT_EQ(last.cmd_count(), first.cmd_count() + accepted_calls + 1);
}

TEST_F(MotionCommandsTest, EveryOperationRequiresAnOperationalRobotFirst) {
  // Each row holds a way to make the robot non-operational and the status text that the refusal
  // must then show.
  struct Row {
    const char* cause;
    std::function<void()> spoil;
    std::string status_text;
  };
  const Row rows[] = {
      {"not enabled", [] { Disable(); }, "Not enabled"},
      // The robot vanished: its last status sample still says "Ready".
      {"lost",
       [] {
         // Pausing the real-time states makes the client lose the robot; the wait makes sure
         // connected() is false before the calls are made.
         sim_->PauseRealtimeStates(true);
         ASSERT_TRUE(WaitUntil([] { return !robot_->connected(); }));
       },
       "Unknown status"},
  };
  // Several calls pass empty or zero arguments that would fail a size or greater-than-0 check, so
  // getting the operational error from them shows that the status is checked before the arguments.
  const std::pair<const char*, std::function<void()>> calls[] = {
      {"StreamJointTorque", [] { robot_->StreamJointTorque(kPositions, false, false, 0.0); }},
      {"StreamJointPosition", [] { robot_->StreamJointPosition({}, {}, {}); }},
      {"StreamCartesianMotionForce", [] { robot_->StreamCartesianMotionForce(kPose, kWrench, kTwist, kTwist); }},
      {"SendJointPosition", [] { robot_->SendJointPosition({}, {}, {}, {}); }},
      {"SendCartesianMotionForce", [] { robot_->SendCartesianMotionForce(kPose, kWrench, kTwist, 0, 0, 0, 0); }},
      {"SendMultiCartesianMotionForce", [] { robot_->SendMultiCartesianMotionForce({}, {}); }},
  };
  for (const Row& row : rows) {
    row.spoil();
    EXPECT_FALSE(robot_->operational()) << row.cause;
    // The robot is in IDLE, where none of them applies: the status comes first.
    for (const auto& [name, call] : calls) {
      EXPECT_EQ(MessageOf<std::runtime_error>(call),
                std::string("[zantic::uvo::Robot::") + name + "] Robot is not operational: " + row.status_text);
    }
    // Undoes both kinds of spoiling so the next row starts from an operational robot; WaitUntil
    // holds until the client sees that.
    sim_->SetStatusWords(sim::StatusWords{});
    sim_->PauseRealtimeStates(false);
    ASSERT_TRUE(WaitUntil([] { return robot_->operational(); })) << row.cause;
  }
}

// The last status sample says "Ready" while the robot is silent, or while
// only its data stream, which carries the status, is: streaming stops until
// the samples return.
TEST_F(MotionCommandsTest, StreamingStopsWhileTheRobotOrItsDataStreamIsSilentAndResumesWithIt) {
  struct Row {
    const char* cause;
    std::function<void(bool)> pause;
    // Whether connected() stays true throughout.
    bool stays_connected;
  };
  const Row rows[] = {
      {"robot lost", [](bool paused) { sim_->PauseRealtimeStates(paused); }, false},
      {"data stream stalled", [](bool paused) { sim_->PauseStreams(paused); }, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.cause);
    const MotionCommands first = Sent(sim::modes::kRtJointPosition,
                                      [] { robot_->StreamJointPosition(kPositions, kVelocities, kAccelerations); });
    row.pause(true);
    // Waits for UNKNOWN before calling, so the refusal does not race the last Ready sample.
    ASSERT_TRUE(WaitUntil([] { return robot_->operational_status() == OperationalStatus::UNKNOWN; }));
    // A stalled data stream leaves the connection up, but a lost robot does not.
    EXPECT_EQ(robot_->connected(), row.stays_connected);
    EXPECT_FALSE(robot_->operational());
    // The count is taken before the refused call, so the resumed command can be told apart from
    // anything that call might have sent.
    const std::uint64_t before = MotionCommandsReceived();
    EXPECT_EQ(
        MessageOf<std::runtime_error>([] { robot_->StreamJointPosition(kPositions, kVelocities, kAccelerations); }),
        "[zantic::uvo::Robot::StreamJointPosition] Robot is not operational: Unknown status");

    row.pause(false);
    // Streaming resumes only after the samples return and the status is READY again.
    ASSERT_TRUE(WaitUntil([] { return robot_->operational(); }));
    EXPECT_EQ(robot_->operational_status(), OperationalStatus::READY);
    robot_->StreamJointPosition(kPositions, kVelocities, kAccelerations);
    const auto resumed = AwaitCommandAfter(before);
    ASSERT_TRUE(resumed.has_value());
    // The refused call took no count.
    EXPECT_EQ(resumed->cmd_count(), first.cmd_count() + 1);
  }
}

TEST_F(MotionCommandsTest, ALiteInstanceStillChecksTheOperationalStatus) {
  // The fourth argument makes this a lite instance; it reports System booting and still refuses to
  // stream.
  Robot lite(sim_->options().serial_number, {"127.0.0.1"}, false, true);
  EXPECT_EQ(MessageOf<std::runtime_error>([&] { lite.StreamJointPosition(kPositions, kVelocities, kAccelerations); }),
            "[zantic::uvo::Robot::StreamJointPosition] Robot is not operational: System booting");
}

// Looks only at log entries added after history_before and finds the first one with the exact
// warning text; returns true only if that entry was logged at WARN level, and false if no such
// entry exists.
bool LoggedTimelinessWarning(std::size_t history_before) {
  const auto history = base::Logger::instance().history();
  for (std::size_t i = history_before; i < history.size(); ++i) {
    if (history[i].message ==
        "[zantic::uvo::Robot::StreamJointPosition] Timeliness failure: the number of commands that failed to arrive "
        "the robot in real time has reached the specified limit. Performance degradation and unexpected behavior may "
        "occur, please use with caution!") {
      return history[i].level == base::LogLevel::WARN;
    }
  }
  return false;
}

TEST_F(MotionCommandsTest, TheTimelinessWarningIsForVerboseInstancesOnly) {
  // A second client on loopback with the verbose flag set, alongside the fixture's robot_.
  const auto verbose_robot = test::ConnectRobot(sim_->options().serial_number, test::kLoopback, true);
  Robot& verbose = *verbose_robot;
  for (Robot* robot : {robot_.get(), &verbose}) {
    // With a limit of 0, any late command makes both clients reach the limit.
    robot->SetTimelinessFailureLimit(0.0);
  }
  EnterMode(sim::modes::kRtJointPosition);
  // Each flag stays up for the second in which a late command counts: late
  // commands keep coming, so that both are up together however late either
  // client sees them.
  std::jthread late_commands([](std::stop_token stop) { test::AddLateCommandsSteadily(*sim_, 1, stop); });
  ASSERT_TRUE(WaitUntil(
      [&] { return robot_->reached_timeliness_failure_limit() && verbose.reached_timeliness_failure_limit(); }));

  // Each check sees only log entries added after this size, so a warning from the verbose call is
  // not credited to the quiet one.
  std::size_t history = base::Logger::instance().history().size();
  robot_->StreamJointPosition(kPositions, kVelocities, kAccelerations);
  // The quiet robot_ has also reached the limit, yet it logs nothing.
  EXPECT_FALSE(LoggedTimelinessWarning(history));
  history = base::Logger::instance().history().size();
  const std::uint64_t before = MotionCommandsReceived();
  verbose.StreamJointPosition(kPositions, kVelocities, kAccelerations);
  EXPECT_TRUE(LoggedTimelinessWarning(history));
  // The warning does not hold the command back.
  EXPECT_TRUE(AwaitCommandAfter(before).has_value()) << "the command is still sent";
  // robot_ is shared with later tests through captureless lambdas, so its limit is set back to 2.0
  // here.
  robot_->SetTimelinessFailureLimit(2.0);
}

}  // namespace
}  // namespace zantic::uvo
