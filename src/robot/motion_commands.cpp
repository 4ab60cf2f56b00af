// Motion streaming and motion commands of Robot. The three Stream operations
// run in the user's control loop: when they succeed they allocate nothing of
// their own (after a thread's first call), log nothing but the timeliness
// warning and throw nothing.
#include <array>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/logger.hpp"
#include "robot/argument_checks.hpp"
#include "robot/command_conversion.hpp"
#include "robot/request_errors.hpp"
#include "robot/robot_impl.hpp"

namespace zantic::uvo {
namespace {

using uvo_impl::Tagged;
using uvo_msgs::msg::CartesianCmd;
using uvo_msgs::msg::JointCmd;

// Each scope tags every error and warning of the operation it names; Waypoint uses the
// multi-waypoint scope for all of its fields.
constexpr std::string_view kStreamJointTorque = "Robot::StreamJointTorque";
constexpr std::string_view kStreamJointPosition = "Robot::StreamJointPosition";
constexpr std::string_view kStreamCartesianMotionForce = "Robot::StreamCartesianMotionForce";
constexpr std::string_view kSendJointPosition = "Robot::SendJointPosition";
constexpr std::string_view kSendCartesianMotionForce = "Robot::SendCartesianMotionForce";
constexpr std::string_view kSendMultiCartesianMotionForce = "Robot::SendMultiCartesianMotionForce";

// Mode numbers as the ints that RequireMode compares against and that the publisher sends with
// each command.
constexpr int kRtJointTorque = static_cast<int>(Mode::RT_JOINT_TORQUE);
constexpr int kRtJointImpedance = static_cast<int>(Mode::RT_JOINT_IMPEDANCE);
constexpr int kNrtJointImpedance = static_cast<int>(Mode::NRT_JOINT_IMPEDANCE);
constexpr int kRtJointPosition = static_cast<int>(Mode::RT_JOINT_POSITION);
constexpr int kNrtJointPosition = static_cast<int>(Mode::NRT_JOINT_POSITION);
constexpr int kRtCartesian = static_cast<int>(Mode::RT_CARTESIAN_MOTION_FORCE);
constexpr int kNrtCartesian = static_cast<int>(Mode::NRT_CARTESIAN_MOTION_FORCE);
constexpr int kNrtSuperPrimitive = static_cast<int>(Mode::NRT_SUPER_PRIMITIVE);

// Upper end of the accepted friction_comp_scale range, which starts at 0 and includes both ends.
constexpr double kMaxFrictionCompScale = 100.0;

// The checks that come before every motion command: operational (also for a
// lite instance), then the mode. Returns the current mode number.
int RequireMotionAllowed(const Robot::Impl& impl, std::string_view scope, std::initializer_list<int> modes) {
  // The operational check comes first, so a robot that is not operational reports that rather than
  // a wrong mode.
  impl.RequireOperational(scope);
  return impl.RequireMode(scope, modes);
}

// The stream operations' warning, logged on every call while the robot
// reports too many late commands, for a verbose instance only.
void WarnWhenUntimely(const Robot::Impl& impl, std::string_view scope) {
  // verbose() is tested first, so a quiet instance never reads the flag. The warning repeats on
  // each call for as long as the flag stays set.
  if (impl.verbose() && impl.client()->reached_timeliness_failure_limit.load()) {
    base::Logger::instance().log(
        base::LogLevel::WARN,
        "[zantic::uvo::{}] Timeliness failure: the number of commands that failed to arrive the robot in real time "
        "has reached the specified limit. Performance degradation and unexpected behavior may occur, please use with "
        "caution!",
        scope);
  }
}

// A joint command of the calling thread, emptied but keeping its storage, so
// that the control loop's commands after the first allocate nothing.
JointCmd& ReusedJointCmd() {
  // thread_local gives each control thread its own command, so two threads streaming at once never
  // write the same one. The command lives until its thread ends.
  thread_local JointCmd cmd;
  // Every field is reset on each call because one thread's command serves all joint operations.
  // Without the reset, positions from SendJointPosition or the torque flags of StreamJointTorque
  // would ride along on the next command of another kind.
  for (auto* sequence :
       {&cmd.torques(), &cmd.positions(), &cmd.velocities(), &cmd.accelerations(), &cmd.max_vel(), &cmd.max_acc()}) {
    sequence->clear();
  }
  cmd.friction_comp_scale(0.0F);
  cmd.torque_flag_1(false);
  cmd.torque_flag_2(false);
  return cmd;
}

// ExceedsZero means at least the double epsilon, so 0, negative values and NaN all fail. A value
// such as 1e300 passes here and is refused later by ToWireFloat.
bool LimitsExceedZero(double max_linear_vel, double max_angular_vel, double max_linear_acc, double max_angular_acc) {
  return uvo_impl::ExceedsZero(max_linear_vel) && uvo_impl::ExceedsZero(max_angular_vel) &&
         uvo_impl::ExceedsZero(max_linear_acc) && uvo_impl::ExceedsZero(max_angular_acc);
}

// The pose, wrench and velocity of a Cartesian target as the floats of `cmd`.
void AssignTarget(CartesianCmd& cmd, std::string_view scope, const std::array<double, 7>& pose,
                  const std::array<double, 6>& wrench, const std::array<double, 6>& velocity) {
  // Each field throws under its own name, so the first non-finite field among pose, wrench and
  // velocity is the one reported. Pose has 7 values; the other two have 6.
  uvo_impl::AssignWireFloats(cmd.pose(), pose, scope, "pose");
  uvo_impl::AssignWireFloats(cmd.wrench(), wrench, scope, "wrench");
  uvo_impl::AssignWireFloats(cmd.velocity(), velocity, scope, "velocity");
}

// Shared by SendCartesianMotionForce and every waypoint of SendMultiCartesianMotionForce, which
// name the same four limits.
constexpr std::string_view kLimitsMessage =
    "Input parameters [max_linear_vel, max_angular_vel, max_linear_acc, max_angular_acc] must be greater than 0";

// A waypoint as the Cartesian command of the wire; any value that is no
// finite float gives the "cart_cmds" error.
CartesianCmd Waypoint(const NrtCartesianCmd& waypoint) {
  // Every field reports under the one name cart_cmds, so the error does not say which waypoint or
  // which field held the value.
  constexpr std::string_view kName = "cart_cmds";
  constexpr std::string_view kScope = kSendMultiCartesianMotionForce;
  CartesianCmd cmd;
  uvo_impl::AssignWireFloats(cmd.pose(), waypoint.pose, kScope, kName);
  uvo_impl::AssignWireFloats(cmd.wrench(), waypoint.wrench, kScope, kName);
  uvo_impl::AssignWireFloats(cmd.velocity(), waypoint.velocity, kScope, kName);
  cmd.max_linear_vel(uvo_impl::ToWireFloat(waypoint.max_linear_vel, kScope, kName));
  cmd.max_angular_vel(uvo_impl::ToWireFloat(waypoint.max_angular_vel, kScope, kName));
  cmd.max_linear_acc(uvo_impl::ToWireFloat(waypoint.max_linear_acc, kScope, kName));
  cmd.max_angular_acc(uvo_impl::ToWireFloat(waypoint.max_angular_acc, kScope, kName));
  // Duration arrives here already checked as neither negative nor NaN, but a duration above the
  // float range still throws here.
  cmd.duration(uvo_impl::ToWireFloat(waypoint.duration, kScope, kName));
  return cmd;
}

}  // namespace

void Robot::StreamJointTorque(const std::vector<double>& torques, bool option_1, bool option_2,
                              double friction_comp_scale) {
  const Impl& impl = *pimpl_;
  // The mode check runs before the warning and the argument checks, so a call in the wrong mode
  // throws without logging the timeliness warning.
  RequireMotionAllowed(impl, kStreamJointTorque, {kRtJointTorque});
  WarnWhenUntimely(impl, kStreamJointTorque);
  // The size is checked before the reused command is touched, so a wrong size leaves the command
  // as the last call left it.
  uvo_impl::RequireDoFSize(torques.size(), impl.info().DoF, kStreamJointTorque, "torques");
  JointCmd& cmd = ReusedJointCmd();
  // The torques are written before friction_comp_scale is checked, so a bad scale throws with the
  // command half built. The next ReusedJointCmd call clears it again.
  uvo_impl::AssignWireFloats(cmd.torques(), torques, kStreamJointTorque, "torques");
  // Within includes both ends, so 0 and 100 pass, while NaN fails both comparisons.
  if (!uvo_impl::Within(friction_comp_scale, 0.0, kMaxFrictionCompScale)) {
    throw std::invalid_argument(
        Tagged(kStreamJointTorque, "Input parameter [friction_comp_scale] is outside the valid range"));
  }
  // The robot reads both options inverted.
  cmd.torque_flag_1(!option_1);
  cmd.torque_flag_2(!option_2);
  // Inside [0, 100] the value is always a finite float, so this conversion cannot throw once the
  // range check has passed.
  cmd.friction_comp_scale(uvo_impl::ToWireFloat(friction_comp_scale, kStreamJointTorque, "friction_comp_scale"));
  // Sent with the fixed torque mode, which RequireMotionAllowed has just confirmed is current.
  impl.client()->motion_commands_pub.SendJointCommands(kRtJointTorque, cmd);
}

void Robot::StreamJointPosition(const std::vector<double>& positions, const std::vector<double>& velocities,
                                const std::vector<double>& accelerations) {
  const Impl& impl = *pimpl_;
  // The command is sent with the current mode, which is one of the two allowed, so one call serves
  // both impedance and position control.
  const int mode = RequireMotionAllowed(impl, kStreamJointPosition, {kRtJointImpedance, kRtJointPosition});
  WarnWhenUntimely(impl, kStreamJointPosition);
  const std::size_t dof = impl.info().DoF;
  uvo_impl::RequireDoFSize(positions.size(), dof, kStreamJointPosition, "positions");
  uvo_impl::RequireDoFSize(velocities.size(), dof, kStreamJointPosition, "velocities");
  // All three sizes are checked before any conversion, so a size error is reported even when a
  // value is also non-finite.
  uvo_impl::RequireDoFSize(accelerations.size(), dof, kStreamJointPosition, "accelerations");
  JointCmd& cmd = ReusedJointCmd();
  uvo_impl::AssignWireFloats(cmd.positions(), positions, kStreamJointPosition, "positions");
  uvo_impl::AssignWireFloats(cmd.velocities(), velocities, kStreamJointPosition, "velocities");
  uvo_impl::AssignWireFloats(cmd.accelerations(), accelerations, kStreamJointPosition, "accelerations");
  // Every joint gets a zero torque, one per DoF, since the position command carries torques as
  // well.
  cmd.torques().assign(dof, 0.0F);
  impl.client()->motion_commands_pub.SendJointCommands(mode, cmd);
}

void Robot::StreamCartesianMotionForce(const std::array<double, 7>& pose, const std::array<double, 6>& wrench,
                                       const std::array<double, 6>& velocity,
                                       const std::array<double, 6>& acceleration) {
  const Impl& impl = *pimpl_;
  RequireMotionAllowed(impl, kStreamCartesianMotionForce, {kRtCartesian});
  WarnWhenUntimely(impl, kStreamCartesianMotionForce);
  CartesianCmd cmd;
  AssignTarget(cmd, kStreamCartesianMotionForce, pose, wrench, velocity);
  // Only the streamed form carries an acceleration; the sent form carries the four limits instead.
  uvo_impl::AssignWireFloats(cmd.acceleration(), acceleration, kStreamCartesianMotionForce, "acceleration");
  impl.client()->motion_commands_pub.SendCartesianCommands(kRtCartesian, cmd);
}

void Robot::SendJointPosition(const std::vector<double>& positions, const std::vector<double>& velocities,
                              const std::vector<double>& max_vel, const std::vector<double>& max_acc) {
  const Impl& impl = *pimpl_;
  // As with streaming, the current mode, either the impedance or the position variant, is passed
  // on with the command.
  const int mode = RequireMotionAllowed(impl, kSendJointPosition, {kNrtJointImpedance, kNrtJointPosition});
  const std::size_t dof = impl.info().DoF;
  uvo_impl::RequireDoFSize(positions.size(), dof, kSendJointPosition, "positions");
  uvo_impl::RequireDoFSize(velocities.size(), dof, kSendJointPosition, "velocities");
  uvo_impl::RequireDoFSize(max_vel.size(), dof, kSendJointPosition, "max_vel");
  uvo_impl::RequireDoFSize(max_acc.size(), dof, kSendJointPosition, "max_acc");
  // The limits are tested before conversion, so 0, a negative value or NaN gives this error. A
  // limit too large for a float passes here and throws from AssignWireFloats below. Velocities get
  // no sign check.
  if (!uvo_impl::AllExceedZero(max_vel) || !uvo_impl::AllExceedZero(max_acc)) {
    throw std::invalid_argument(
        Tagged(kSendJointPosition, "Input parameters [max_vel] and [max_acc] must be greater than 0"));
  }
  JointCmd& cmd = ReusedJointCmd();
  uvo_impl::AssignWireFloats(cmd.positions(), positions, kSendJointPosition, "positions");
  uvo_impl::AssignWireFloats(cmd.velocities(), velocities, kSendJointPosition, "velocities");
  uvo_impl::AssignWireFloats(cmd.max_vel(), max_vel, kSendJointPosition, "max_vel");
  uvo_impl::AssignWireFloats(cmd.max_acc(), max_acc, kSendJointPosition, "max_acc");
  impl.client()->motion_commands_pub.SendJointCommands(mode, cmd);
}

void Robot::SendCartesianMotionForce(const std::array<double, 7>& pose, const std::array<double, 6>& wrench,
                                     const std::array<double, 6>& velocity, double max_linear_vel,
                                     double max_angular_vel, double max_linear_acc, double max_angular_acc) {
  const Impl& impl = *pimpl_;
  // NRT_SUPER_PRIMITIVE is also accepted, so a single target can be sent in the mode that
  // SendMultiCartesianMotionForce requires.
  const int mode = RequireMotionAllowed(impl, kSendCartesianMotionForce, {kNrtCartesian, kNrtSuperPrimitive});
  // The limits are tested before the pose is converted, so a zero limit is reported even if the
  // pose holds NaN.
  if (!LimitsExceedZero(max_linear_vel, max_angular_vel, max_linear_acc, max_angular_acc)) {
    throw std::invalid_argument(Tagged(kSendCartesianMotionForce, kLimitsMessage));
  }
  CartesianCmd cmd;
  AssignTarget(cmd, kSendCartesianMotionForce, pose, wrench, velocity);
  // Each limit is converted under its own name. For example, max_linear_vel = 1e300 passes the
  // test above and throws here with [max_linear_vel].
  cmd.max_linear_vel(uvo_impl::ToWireFloat(max_linear_vel, kSendCartesianMotionForce, "max_linear_vel"));
  cmd.max_angular_vel(uvo_impl::ToWireFloat(max_angular_vel, kSendCartesianMotionForce, "max_angular_vel"));
  cmd.max_linear_acc(uvo_impl::ToWireFloat(max_linear_acc, kSendCartesianMotionForce, "max_linear_acc"));
  cmd.max_angular_acc(uvo_impl::ToWireFloat(max_angular_acc, kSendCartesianMotionForce, "max_angular_acc"));
  impl.client()->motion_commands_pub.SendCartesianCommands(mode, cmd);
}

void Robot::SendMultiCartesianMotionForce(const std::vector<NrtCartesianCmd>& cart_cmds,
                                          const std::vector<std::vector<double>>& joint_pos) {
  const Impl& impl = *pimpl_;
  // Only NRT_SUPER_PRIMITIVE is accepted, a narrower set than SendCartesianMotionForce allows.
  RequireMotionAllowed(impl, kSendMultiCartesianMotionForce, {kNrtSuperPrimitive});
  // The checks run in this order, and each throws on the first failure. Nothing is sent unless
  // every waypoint passes all of them and its conversion.
  if (cart_cmds.empty()) {
    throw std::invalid_argument(Tagged(kSendMultiCartesianMotionForce, "Input parameter [cart_cmds] cannot be empty"));
  }
  if (joint_pos.empty()) {
    throw std::invalid_argument(Tagged(kSendMultiCartesianMotionForce, "Input parameter [joint_pos] cannot be empty"));
  }
  // For example, 3 waypoints with 2 joint position vectors fail here, before any vector's size is
  // examined.
  if (cart_cmds.size() != joint_pos.size()) {
    throw std::invalid_argument(Tagged(kSendMultiCartesianMotionForce,
                                       "[cart_cmds] and [joint_pos] must contain the same number of waypoints"));
  }
  const std::size_t dof = impl.info().DoF;
  for (const std::vector<double>& positions : joint_pos) {
    // Each vector must hold exactly DoF values, and the message states the expected count.
    if (positions.size() != dof) {
      throw std::invalid_argument(
          Tagged(kSendMultiCartesianMotionForce,
                 "Each joint position vector in [joint_pos] must contain " + std::to_string(dof) + " elements"));
    }
  }
  std::vector<CartesianCmd> waypoints;
  // Reserved once so that the loop below does not regrow the list.
  waypoints.reserve(cart_cmds.size());
  for (const NrtCartesianCmd& waypoint : cart_cmds) {
    // Each waypoint's limits and duration are checked, and the waypoint is converted, before the
    // next one is examined. The first bad waypoint therefore decides the error.
    if (!LimitsExceedZero(waypoint.max_linear_vel, waypoint.max_angular_vel, waypoint.max_linear_acc,
                          waypoint.max_angular_acc)) {
      throw std::invalid_argument(Tagged(kSendMultiCartesianMotionForce, kLimitsMessage));
    }
    // Written so that NaN is refused as well.
    if (!(waypoint.duration >= 0.0)) {
      throw std::invalid_argument(
          Tagged(kSendMultiCartesianMotionForce, "Input parameter [duration] cannot be negative"));
    }
    waypoints.push_back(Waypoint(waypoint));
  }
  // One float vector per waypoint, filled in order. A non-finite position throws under joint_pos
  // only after every waypoint has been converted.
  std::vector<std::vector<float>> positions(joint_pos.size());
  for (std::size_t i = 0; i < joint_pos.size(); ++i) {
    uvo_impl::AssignWireFloats(positions[i], joint_pos[i], kSendMultiCartesianMotionForce, "joint_pos");
  }
  // Waypoints and joint positions go out together in one call, paired by index.
  impl.client()->motion_commands_pub.SendMultiCartesianCommands(kNrtSuperPrimitive, waypoints, positions);
}

}  // namespace zantic::uvo
