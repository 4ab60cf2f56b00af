/*
 * Applies a streamed motion command to the simulated arm. This happens only when following is
 * enabled in the options, the command's mode equals the current control mode, and all six joint
 * lists have one entry per joint. The mode chooses the behaviour: real-time joint modes set
 * positions at once, non-real-time and recovery modes travel at the given speed limits, the
 * Cartesian and super-primitive modes replace the TCP pose, and torque mode pushes with the given
 * torques. The result says whether the command was applied.
 */
#include "zantic/sim/motion_following.hpp"

namespace zantic::sim {
namespace {

std::vector<double> ToDoubles(const std::vector<float>& values) { return {values.begin(), values.end()}; }

bool JointListsComplete(const uvo_msgs::msg::JointCmd& cmd, std::size_t joints) {
  // All six lists must be sized to the joint count, even for modes that read only one of them.
  for (const auto* list : {&cmd.torques(), &cmd.positions(), &cmd.velocities(), &cmd.accelerations(),
                           &cmd.max_vel(), &cmd.max_acc()}) {
    if (list->size() != joints) {
      return false;
    }
  }
  return true;
}

// The speed limits of a recovery command, with none for a blocked joint.
std::vector<double> RecoveryVelocities(const SimState& state, const uvo_msgs::msg::JointCmd& cmd) {
  std::vector<double> velocities = ToDoubles(cmd.max_vel());
  // A zero speed keeps the blocked joint in place while the others travel; a blocked index beyond
  // the list is ignored.
  if (state.recovery_blocked_joint && *state.recovery_blocked_joint < velocities.size()) {
    velocities[*state.recovery_blocked_joint] = 0.0;
  }
  return velocities;
}

}  // namespace

bool FollowMotionCommand(SimState& state, const uvo_msgs::msg::MotionCommands& command) {
  const auto joints = static_cast<std::size_t>(state.options().dof());
  if (!state.options().follow_motion_commands || command.mode() != state.mode() ||
      !JointListsComplete(command.joint_cmd(), joints)) {
    return false;
  }
  const auto& joint_cmd = command.joint_cmd();
  switch (command.mode()) {
    case modes::kRtJointImpedance:
    case modes::kRtJointPosition:
      state.joints.Follow(ToDoubles(joint_cmd.positions()));
      return true;
    case modes::kNrtJointImpedance:
    case modes::kNrtJointPosition:
      state.joints.TravelTo(ToDoubles(joint_cmd.positions()), ToDoubles(joint_cmd.max_vel()));
      return true;
    case modes::kAutoRecovery:
      state.joints.TravelTo(ToDoubles(joint_cmd.positions()), RecoveryVelocities(state, joint_cmd));
      return true;
    case modes::kRtCartesianMotionForce:
    case modes::kNrtCartesianMotionForce:
    case modes::kNrtSuperPrimitive:
      state.tcp_pose =
          command.cart_cmds().empty() ? command.cartesian_cmd().pose() : command.cart_cmds().back().pose();
      return true;
    case modes::kRtJointTorque:
      state.joints.Push(ToDoubles(joint_cmd.torques()));
      return true;
    // Any other mode, including one that matches the current mode, is not applied.
    default:
      return false;
  }
}

}  // namespace zantic::sim
