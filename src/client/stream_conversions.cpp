/*
 * Converts basic and extra stream samples into the client's robot states and actions, widening
 * each float list into doubles field by field. ToRobotStates fills only what the sample carries.
 * The world-frame wrenches are left to RotateWrenchesToWorld, which reads tcp_pose and the
 * TCP-frame wrenches and must therefore run after ToRobotStates.
 */
#include "client/stream_conversions.hpp"

#include "client/widening.hpp"
#include "client/wrench_rotation.hpp"

namespace zantic::uvo_impl {

uvo::RobotStates ToRobotStates(const zantic_qel_msgs::msg::AllBasicStreamData& basic) {
  // Value-initialized, so fields set nowhere in this function start empty or zero until
  // RotateWrenchesToWorld runs.
  uvo::RobotStates states{};
  states.timestamp = {basic.timestamp().sec(), static_cast<int>(basic.timestamp().nanosec())};
  const auto& joints = basic.joint_states();
  states.q = Widen(joints.q());
  states.theta = Widen(joints.theta());
  states.dq = Widen(joints.dq());
  states.dtheta = Widen(joints.dtheta());
  states.tau = Widen(joints.tau());
  states.tau_dot = Widen(joints.tau_dot());
  states.tau_ext = Widen(joints.tau_ext());
  states.tau_interact = Widen(joints.tau_interact());
  states.temperature = Widen(joints.temperature());
  const auto& cartesian = basic.cartesian_states();
  states.tcp_pose = Widen(cartesian.tcp_pose());
  states.tcp_velocity = Widen(cartesian.tcp_velocity());
  states.flange_pose = Widen(cartesian.flange_pose());
  states.ft_sensor_raw = Widen(cartesian.ft_sensor_raw());
  states.ext_wrench_in_tcp = Widen(cartesian.ext_wrench_in_tcp());
  states.ext_wrench_in_tcp_raw = Widen(cartesian.ext_wrench_in_tcp_raw());
  return states;
}

void RotateWrenchesToWorld(uvo::RobotStates& states) {
  // Both wrenches are turned with the same tcp_pose, so the raw and filtered values stay in the
  // same frame.
  states.ext_wrench_in_world = RotateWrenchToWorld(states.tcp_pose, states.ext_wrench_in_tcp);
  states.ext_wrench_in_world_raw = RotateWrenchToWorld(states.tcp_pose, states.ext_wrench_in_tcp_raw);
}

void ReadTorqueTargets(const zantic_qel_msgs::msg::AllBasicStreamData& basic, uvo::RobotActions& actions) {
  actions.tau_d = Widen(basic.joint_states().tau_d());
}

void ReadTargets(const zantic_qel_msgs::msg::AllExtraStreamData& extra, uvo::RobotActions& actions) {
  actions.q_d = Widen(extra.joint_targets().q_d());
  actions.dq_d = Widen(extra.joint_targets().dq_d());
  actions.tcp_pose_d = Widen(extra.cartesian_targets().tcp_pose_d());
  actions.tcp_vel_d = Widen(extra.cartesian_targets().tcp_vel_d());
  actions.ext_wrench_d = Widen(extra.cartesian_targets().ext_wrench_d());
}

std::uint64_t StatusFlagsWord(const std::array<bool, 8>& flags) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < flags.size(); ++i) {
    // Flag i goes to byte i as 0 or 1. For example, flags 0 and 2 set and the rest clear give
    // 0x10001. The largest shift is 56, which stays inside the 64-bit word.
    word |= static_cast<std::uint64_t>(flags[i] ? 1 : 0) << (8 * i);
  }
  return word;
}

}  // namespace zantic::uvo_impl
