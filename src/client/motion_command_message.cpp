/*
 * Fills the single reused motion-commands message for one kind of command at a time, then stamps
 * it. Each loader writes its own part and resets the other two. StampCommand sets the count and
 * mode and gives each joint sequence exactly the joint count, which also fills the sequences that
 * a Cartesian or waypoint load left empty.
 */
#include "client/motion_command_message.hpp"

#include <array>

namespace zantic::uvo_impl {
namespace {

using uvo_msgs::msg::CartesianCmd;
using uvo_msgs::msg::JointCmd;
using uvo_msgs::msg::MotionCommands;

// Pointers into `joint`, valid for as long as it lives; clearing and stamping both walk these same
// six sequences.
std::array<std::vector<float>*, 6> JointSequences(JointCmd& joint) {
  return {&joint.torques(), &joint.positions(), &joint.velocities(),
          &joint.accelerations(), &joint.max_vel(), &joint.max_acc()};
}

// Empties the joint command while keeping the storage of its sequences.
void ClearJointCommand(JointCmd& joint) {
  for (std::vector<float>* sequence : JointSequences(joint)) {
    sequence->clear();
  }
  joint.friction_comp_scale(0.0F);
  joint.torque_flag_1(false);
  joint.torque_flag_2(false);
}

void ClearWaypoints(MotionCommands& message) {
  message.cart_cmds().clear();
  message.joint_pos().clear();
}

}  // namespace

void LoadJointCommand(MotionCommands& message, const JointCmd& cmd) {
  message.joint_cmd(cmd);
  // Assigning a fresh CartesianCmd zeroes every Cartesian field at once.
  message.cartesian_cmd(CartesianCmd{});
  ClearWaypoints(message);
}

void LoadCartesianCommand(MotionCommands& message, const CartesianCmd& cmd) {
  message.cartesian_cmd(cmd);
  ClearJointCommand(message.joint_cmd());
  ClearWaypoints(message);
}

void LoadWaypoints(MotionCommands& message, const std::vector<CartesianCmd>& waypoints,
                   const std::vector<std::vector<float>>& joint_pos) {
  // The lists are copied in, replacing their previous contents.
  message.cart_cmds(waypoints);
  message.joint_pos(joint_pos);
  ClearJointCommand(message.joint_cmd());
  message.cartesian_cmd(CartesianCmd{});
}

void StampCommand(MotionCommands& message, std::int64_t count, std::int32_t mode, std::size_t joint_count) {
  message.cmd_count(count);
  message.mode(mode);
  for (std::vector<float>* sequence : JointSequences(message.joint_cmd())) {
    // Example: with 7 joints, an emptied sequence becomes seven zeros and a loaded joint command
    // of 7 values keeps them, while one of 6 values is replaced whole by zeros.
    if (sequence->size() != joint_count) {
      sequence->assign(joint_count, 0.0F);
    }
  }
}

}  // namespace zantic::uvo_impl
