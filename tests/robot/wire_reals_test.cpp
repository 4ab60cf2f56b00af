// Every operation that sends reals to the robot, one row per argument that
// carries them, each with 1e39 in one value: no 32-bit real carries it (it
// would arrive as infinity), so the call is refused with the argument's own
// text and nothing reaches the robot.
#include <Eigen/Core>
#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "message_of.hpp"
#include "motion_arguments.hpp"
#include "sim_robot_suite.hpp"
#include "zantic/uvo/device.hpp"
#include "zantic/uvo/gripper.hpp"
#include "zantic/uvo/model.hpp"
#include "zantic/uvo/safety.hpp"
#include "zantic/uvo/tool.hpp"
#include "zantic/uvo/work_coord.hpp"

namespace zantic::uvo {
namespace {

using test::kLimits;
using test::kPose;
using test::kPositions;
using test::kTwist;
using test::kWrench;
using test::MessageOf;
using test::Waypoint;
using MotionCommands = uvo_msgs::msg::MotionCommands;

// The largest finite float is about 3.4e38, so 1e39 is out of reach of a 32-bit real while still
// finite as a double.
constexpr double kBeyondFloat = 1e39;

// Seven zeros serve as joint velocities, accelerations and torques, and as both limit vectors in
// the position-limit rows.
const std::vector<double> kZeros(7, 0.0);
// The unspoiled six-value arguments of SetCartesianImpedance; each of its two rows replaces one
// value in one of them.
const std::array<double, 6> kStiffness{1000, 1000, 1000, 100, 100, 100};
const std::array<double, 6> kDamping{0.5, 0.5, 0.5, 0.5, 0.5, 0.5};

// `values` with 1e39 at `index`.
template <class Values>
Values Beyond(Values values, std::size_t index) {
  // values is taken by copy, so the shared constants stay unchanged. index is not checked, so it
  // must be below the container's size.
  values[index] = kBeyondFloat;
  return values;
}

// A good waypoint followed by one that `spoil` changed.
std::vector<NrtCartesianCmd> Path(const std::function<void(NrtCartesianCmd&)>& spoil) {
  // The spoiled waypoint comes second, so a refusal proves that the check looks past the first
  // waypoint.
  NrtCartesianCmd spoiled = Waypoint(0.5, 1.0);
  spoil(spoiled);
  return {Waypoint(0.4, 1.0), spoiled};
}

// The parameters of a probe, which `spoil` changed.
ToolParams SpoiledProbe(const std::function<void(ToolParams&)>& spoil) {
  // Every field starts from an ordinary value, so a refusal can only come from the field that
  // spoil changes.
  ToolParams params;
  params.mass = 1.5;
  params.center_of_mass = {0.0, 0.0, 0.05};
  params.inertia = {0.01, 0.01, 0.02, 0, 0, 0};
  params.tcp_location = {0, 0, 0.12, 1, 0, 0, 0};
  spoil(params);
  return params;
}

// Message used by most rows, with operation and argument filled in, e.g.
// "[zantic::uvo::Robot::StreamJointTorque] Input parameter [torques] contains value outside the
// valid range".
std::string OutsideRange(const std::string& operation, const std::string& argument) {
  return "[zantic::uvo::" + operation + "] Input parameter [" + argument + "] contains value outside the valid range";
}

// Second wording, used by the rows for friction_comp_scale, the three null-space objectives and
// the gripper's grasp and move values. Other scalars, such as the max_linear_vel of
// SendCartesianMotionForce, use OutsideRange.
std::string OutsideItsRange(const std::string& operation, const std::string& argument) {
  return "[zantic::uvo::" + operation + "] Input parameter [" + argument + "] is outside the valid range";
}

// One test runs every row against the shared simulated robot and Robot; the suite's TearDown then
// brings the robot back to idle.
class WireReals : public test::SimRobotSuite {};

TEST_F(WireReals, AValueNoFloatCarriesIsRefusedInEveryArgumentAndNothingIsSent) {
  // tool, coords, safety, device, gripper and model wrap the shared Robot. The rows capture them
  // by reference, so they must outlive the loop that runs the rows.
  Tool tool(*robot_);
  WorkCoord coords(*robot_);
  // Safety takes a text argument besides the Robot; the limit rows and the regulator row call it.
  Safety safety(*robot_, "zyqwox");
  Device device(*robot_);
  Gripper gripper(*robot_);
  // Enabled once, before any row, under the same name that the device-command row addresses.
  gripper.Enable("SimGripper");
  // Model takes a gravity vector, here -9.81 along z; the two reachable rows spoil its pose and
  // seed arguments in turn.
  Model model(*robot_, Eigen::Vector3d(0.0, 0.0, -9.81));

  const std::int16_t idle = sim::modes::kIdle;
  const std::int16_t rt_impedance = sim::modes::kRtJointImpedance;
  const std::int16_t nrt_cartesian = sim::modes::kNrtCartesianMotionForce;
  // Operation names exactly as they appear inside the brackets of the messages.
  const std::string torque = "Robot::StreamJointTorque";
  const std::string stream_joint = "Robot::StreamJointPosition";
  const std::string stream_cartesian = "Robot::StreamCartesianMotionForce";
  const std::string send_joint = "Robot::SendJointPosition";
  const std::string send_cartesian = "Robot::SendCartesianMotionForce";
  const std::string multi = "Robot::SendMultiCartesianMotionForce";
  const std::string regulator = "Safety::SetJointOutputTorqueRegulator";
  // A row holds its label for failure output, the mode to enter first, the call to make and the
  // exact invalid_argument message expected.
  struct Row {
    std::string name;
    std::int16_t mode;
    std::function<void()> call;
    std::string message;
  };
  // Each row spoils one value of one argument and leaves the others at their unspoiled constants,
  // so the message must name that argument. Rows for one operation may enter different modes: the
  // StreamJointPosition rows use both the joint position mode and the joint impedance mode.
  std::vector<Row> rows = {
      {"torques", sim::modes::kRtJointTorque, [] { robot_->StreamJointTorque(Beyond(kZeros, 3), false, false, 0.0); },
       OutsideRange(torque, "torques")},
      {"friction_comp_scale", sim::modes::kRtJointTorque,
       [] { robot_->StreamJointTorque(kZeros, false, false, kBeyondFloat); },
       OutsideItsRange(torque, "friction_comp_scale")},
      {"stream positions", sim::modes::kRtJointPosition,
       [] { robot_->StreamJointPosition(Beyond(kPositions, 0), kZeros, kZeros); },
       OutsideRange(stream_joint, "positions")},
      {"stream velocities", sim::modes::kRtJointImpedance,
       [] { robot_->StreamJointPosition(kPositions, Beyond(kZeros, 6), kZeros); },
       OutsideRange(stream_joint, "velocities")},
      {"stream accelerations", sim::modes::kRtJointPosition,
       [] { robot_->StreamJointPosition(kPositions, kZeros, Beyond(kZeros, 2)); },
       OutsideRange(stream_joint, "accelerations")},
      {"stream pose", sim::modes::kRtCartesianMotionForce,
       [] { robot_->StreamCartesianMotionForce(Beyond(kPose, 0), kWrench, kTwist, kTwist); },
       OutsideRange(stream_cartesian, "pose")},
      {"stream wrench", sim::modes::kRtCartesianMotionForce,
       [] { robot_->StreamCartesianMotionForce(kPose, Beyond(kWrench, 5), kTwist, kTwist); },
       OutsideRange(stream_cartesian, "wrench")},
      {"stream velocity", sim::modes::kRtCartesianMotionForce,
       [] { robot_->StreamCartesianMotionForce(kPose, kWrench, Beyond(kTwist, 3), kTwist); },
       OutsideRange(stream_cartesian, "velocity")},
      {"stream acceleration", sim::modes::kRtCartesianMotionForce,
       [] { robot_->StreamCartesianMotionForce(kPose, kWrench, kTwist, Beyond(kTwist, 1)); },
       OutsideRange(stream_cartesian, "acceleration")},
      {"target positions", sim::modes::kNrtJointPosition,
       [] { robot_->SendJointPosition(Beyond(kPositions, 4), kZeros, kLimits, kLimits); },
       OutsideRange(send_joint, "positions")},
      {"target velocities", sim::modes::kNrtJointImpedance,
       [] { robot_->SendJointPosition(kPositions, Beyond(kZeros, 1), kLimits, kLimits); },
       OutsideRange(send_joint, "velocities")},
      {"max_vel", sim::modes::kNrtJointPosition,
       [] { robot_->SendJointPosition(kPositions, kZeros, Beyond(kLimits, 6), kLimits); },
       OutsideRange(send_joint, "max_vel")},
      {"max_acc", sim::modes::kNrtJointPosition,
       [] { robot_->SendJointPosition(kPositions, kZeros, kLimits, Beyond(kLimits, 0)); },
       OutsideRange(send_joint, "max_acc")},
      {"target pose", nrt_cartesian,
       [] { robot_->SendCartesianMotionForce(Beyond(kPose, 6), kWrench, kTwist, 0.1, 0.2, 0.3, 0.4); },
       OutsideRange(send_cartesian, "pose")},
      {"target wrench", nrt_cartesian,
       [] { robot_->SendCartesianMotionForce(kPose, Beyond(kWrench, 0), kTwist, 0.1, 0.2, 0.3, 0.4); },
       OutsideRange(send_cartesian, "wrench")},
      {"target velocity", sim::modes::kNrtSuperPrimitive,
       [] { robot_->SendCartesianMotionForce(kPose, kWrench, Beyond(kTwist, 2), 0.1, 0.2, 0.3, 0.4); },
       OutsideRange(send_cartesian, "velocity")},
      {"max_linear_vel", nrt_cartesian,
       [] { robot_->SendCartesianMotionForce(kPose, kWrench, kTwist, kBeyondFloat, 0.2, 0.3, 0.4); },
       OutsideRange(send_cartesian, "max_linear_vel")},
      {"max_angular_vel", nrt_cartesian,
       [] { robot_->SendCartesianMotionForce(kPose, kWrench, kTwist, 0.1, kBeyondFloat, 0.3, 0.4); },
       OutsideRange(send_cartesian, "max_angular_vel")},
      {"max_linear_acc", nrt_cartesian,
       [] { robot_->SendCartesianMotionForce(kPose, kWrench, kTwist, 0.1, 0.2, kBeyondFloat, 0.4); },
       OutsideRange(send_cartesian, "max_linear_acc")},
      {"max_angular_acc", nrt_cartesian,
       [] { robot_->SendCartesianMotionForce(kPose, kWrench, kTwist, 0.1, 0.2, 0.3, kBeyondFloat); },
       OutsideRange(send_cartesian, "max_angular_acc")},
      {"joint_pos", sim::modes::kNrtSuperPrimitive,
       [] {
         // Both waypoints are good here. Only the second joint-position vector is spoiled, at
         // index 5, so the message names joint_pos rather than cart_cmds.
         robot_->SendMultiCartesianMotionForce(Path([](NrtCartesianCmd&) {}), {kPositions, Beyond(kPositions, 5)});
       },
       OutsideRange(multi, "joint_pos")},
      {"K_x", sim::modes::kRtCartesianMotionForce,
       [] { robot_->SetCartesianImpedance(Beyond(kStiffness, 0), kDamping); },
       OutsideRange("Robot::SetCartesianImpedance", "K_x")},
      {"Z_x", nrt_cartesian, [] { robot_->SetCartesianImpedance(kStiffness, Beyond(kDamping, 5)); },
       OutsideRange("Robot::SetCartesianImpedance", "Z_x")},
      {"K_q", rt_impedance, [] { robot_->SetJointImpedance(Beyond(kLimits, 6), {}); },
       OutsideRange("Robot::SetJointImpedance", "K_q")},
      {"Z_q", sim::modes::kNrtJointImpedance,
       [] { robot_->SetJointImpedance(kLimits, Beyond(std::vector<double>(7, 0.5), 3)); },
       OutsideRange("Robot::SetJointImpedance", "Z_q")},
      {"max_wrench", nrt_cartesian, [] { robot_->SetMaxContactWrench(Beyond(kWrench, 2)); },
       OutsideRange("Robot::SetMaxContactWrench", "max_wrench")},
      {"ref_positions", nrt_cartesian, [] { robot_->SetNullSpacePosture(Beyond(kPositions, 1)); },
       OutsideRange("Robot::SetNullSpacePosture", "ref_positions")},
      {"linear_manipulability", nrt_cartesian, [] { robot_->SetNullSpaceObjectives(kBeyondFloat, 0.5, 0.5); },
       OutsideItsRange("Robot::SetNullSpaceObjectives", "linear_manipulability")},
      {"angular_manipulability", nrt_cartesian, [] { robot_->SetNullSpaceObjectives(0.5, kBeyondFloat, 0.5); },
       OutsideItsRange("Robot::SetNullSpaceObjectives", "angular_manipulability")},
      {"ref_positions_tracking", nrt_cartesian, [] { robot_->SetNullSpaceObjectives(0.5, 0.5, kBeyondFloat); },
       OutsideItsRange("Robot::SetNullSpaceObjectives", "ref_positions_tracking")},
      {"inertia_scales", rt_impedance, [] { robot_->SetJointInertiaScale(Beyond(std::vector<double>(7, 1.0), 0)); },
       OutsideRange("Robot::SetJointInertiaScale", "inertia_scales")},
      {"max_torques", rt_impedance, [] { robot_->SetMaxContactTorque(Beyond(kLimits, 2)); },
       OutsideRange("Robot::SetMaxContactTorque", "max_torques")},
      {"force-control max_linear_vel", nrt_cartesian,
       [] {
         // The second of the three speeds is spoiled, and the message names max_linear_vel, the
         // argument that holds them.
         robot_->SetForceControlAxis({true, true, true, false, false, false}, {0.1, kBeyondFloat, 0.1});
       },
       OutsideRange("Robot::SetForceControlAxis", "max_linear_vel")},
      {"frame_pose", nrt_cartesian, [] { robot_->SetForceControlFrame(CoordType::TCP, Beyond(kPose, 2)); },
       OutsideRange("Robot::SetForceControlFrame", "frame_pose")},
      {"work coordinate to add", idle, [&] { coords.Add("fixture", Beyond(kPose, 1)); },
       OutsideRange("WorkCoord::Add", "pose")},
      {"work coordinate to update", idle, [&] { coords.Update("table", Beyond(kPose, 5)); },
       OutsideRange("WorkCoord::Update", "pose")},
      {"min_positions", idle, [&] { safety.SetJointPositionLimits(Beyond(kZeros, 0), kZeros); },
       OutsideRange("Safety::SetJointPositionLimits", "min_positions")},
      {"max_positions", idle, [&] { safety.SetJointPositionLimits(kZeros, Beyond(kZeros, 6)); },
       OutsideRange("Safety::SetJointPositionLimits", "max_positions")},
      {"normal max_velocities", idle,
       [&] { safety.SetJointVelocityNormalLimits(Beyond(std::vector<double>(7, 1.0), 3)); },
       OutsideRange("Safety::SetJointVelocityNormalLimits", "max_velocities")},
      {"reduced max_velocities", idle,
       [&] { safety.SetJointVelocityReducedLimits(Beyond(std::vector<double>(7, 1.0), 4)); },
       OutsideRange("Safety::SetJointVelocityReducedLimits", "max_velocities")},
      {"limiting_factor", idle, [&] { safety.SetJointOutputTorqueRegulator(kBeyondFloat, 5); },
       "[zantic::uvo::" + regulator + "] Input parameter [limiting_factor] is not positive"},
      {"device command", idle,
       [&] {
         // A map that mixes a flag and a real. Only the real can exceed a float, and the message
         // names the whole commands argument.
         device.Command("SimGripper", {{"isInit", true}, {"targetWidth", kBeyondFloat}});
       },
       OutsideRange("Device::Command", "commands")},
      {"grasp force", idle, [&] { gripper.Grasp(kBeyondFloat); }, OutsideItsRange("Gripper::Grasp", "force")},
      {"move width", idle, [&] { gripper.Move(kBeyondFloat, 0.1, 10); }, OutsideItsRange("Gripper::Move", "width")},
      {"move velocity", idle, [&] { gripper.Move(0.05, kBeyondFloat, 10); },
       OutsideItsRange("Gripper::Move", "velocity")},
      {"move force_limit", idle, [&] { gripper.Move(0.05, 0.1, kBeyondFloat); },
       OutsideItsRange("Gripper::Move", "force_limit")},
      {"reachable pose", idle, [&] { (void)model.reachable(Beyond(kPose, 0), kPositions, false); },
       OutsideRange("Model::reachable", "pose")},
      {"reachable seed", idle, [&] { (void)model.reachable(kPose, Beyond(kPositions, 6), true); },
       OutsideRange("Model::reachable", "seed_positions")},
  };
  // Each value of a waypoint, in the second of two.
  const std::pair<const char*, std::function<void(NrtCartesianCmd&)>> waypoint_values[] = {
      {"pose", [](NrtCartesianCmd& w) { w.pose[3] = kBeyondFloat; }},
      {"wrench", [](NrtCartesianCmd& w) { w.wrench[4] = kBeyondFloat; }},
      {"velocity", [](NrtCartesianCmd& w) { w.velocity[0] = kBeyondFloat; }},
      {"max_linear_vel", [](NrtCartesianCmd& w) { w.max_linear_vel = kBeyondFloat; }},
      {"max_angular_vel", [](NrtCartesianCmd& w) { w.max_angular_vel = kBeyondFloat; }},
      {"max_linear_acc", [](NrtCartesianCmd& w) { w.max_linear_acc = kBeyondFloat; }},
      {"max_angular_acc", [](NrtCartesianCmd& w) { w.max_angular_acc = kBeyondFloat; }},
      {"duration", [](NrtCartesianCmd& w) { w.duration = kBeyondFloat; }},
  };
  // Adds eight rows, one per waypoint field. Each expects the cart_cmds message, since all the
  // waypoints arrive as that one argument.
  for (const auto& [value, spoil] : waypoint_values) {
    rows.push_back({std::string("waypoint ") + value, sim::modes::kNrtSuperPrimitive,
                    [spoil = spoil] {
                      robot_->SendMultiCartesianMotionForce(Path(spoil), {kPositions, kPositions});
                    },
                    OutsideRange(multi, "cart_cmds")});
  }
  // Each value of a tool, added and updated.
  const std::pair<const char*, std::function<void(ToolParams&)>> tool_values[] = {
      {"mass", [](ToolParams& p) { p.mass = kBeyondFloat; }},
      {"centre of mass", [](ToolParams& p) { p.center_of_mass[1] = kBeyondFloat; }},
      {"inertia", [](ToolParams& p) { p.inertia[4] = kBeyondFloat; }},
      {"TCP location", [](ToolParams& p) { p.tcp_location[6] = kBeyondFloat; }},
  };
  // Adds two rows per tool field, eight in all: Add under the new name "probe" and Update of
  // "Flange". Both expect the message for the params argument.
  for (const auto& [value, spoil] : tool_values) {
    rows.push_back({std::string("tool ") + value + " to add", idle,
                    [&, spoil = spoil] { tool.Add("probe", SpoiledProbe(spoil)); },
                    OutsideRange("Tool::Add", "params")});
    rows.push_back({std::string("tool ") + value + " to update", idle,
                    [&, spoil = spoil] { tool.Update("Flange", SpoiledProbe(spoil)); },
                    OutsideRange("Tool::Update", "params")});
  }
  // A good streamed command in joint position mode, taken before any row, whose count is the
  // baseline for the check after the loop.
  const MotionCommands first =
      Sent(sim::modes::kRtJointPosition, [] { robot_->StreamJointPosition(kPositions, kZeros, kZeros); });
  // Each row enters its mode and waits until the Robot sees it, then notes the request total,
  // makes the call and expects the exact message.
  for (const Row& row : rows) {
    EnterMode(row.mode);
    const std::uint64_t requests = TotalRequests();
    EXPECT_EQ(MessageOf<std::invalid_argument>(row.call), row.message) << row.name;
    // An unchanged total means that the refused call produced no request to the simulated robot.
    EXPECT_EQ(TotalRequests(), requests) << row.name << ": sent despite the refusal";
  }
  // Had any refused motion command been sent, it would have taken a count.
  const MotionCommands last =
      Sent(sim::modes::kRtJointPosition, [] { robot_->StreamJointPosition(kPositions, kZeros, kZeros); });
  // With a baseline count of, say, 40, the next good command must carry 41; a refused streamed
  // command that still took a count would push it to 42 or more.
  EXPECT_EQ(last.cmd_count(), first.cmd_count() + 1);
}

}  // namespace
}  // namespace zantic::uvo
