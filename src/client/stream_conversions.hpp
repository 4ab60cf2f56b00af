#pragma once

#include <array>
#include <cstdint>

#include "msgs/zantic_qel_msgs/msg/AllBasicStreamData.hpp"
#include "msgs/zantic_qel_msgs/msg/AllExtraStreamData.hpp"
#include "zantic/uvo/data.hpp"

// Conversions of the data service's stream samples into the public records.
// Every float is widened to double; per-joint vectors take the length the
// robot sent.
namespace zantic::uvo_impl {

/// The measured states of a basic sample: time stamp, the nine per-joint
/// vectors and the Cartesian arrays. The world-frame wrenches are left zero
/// (RotateWrenchesToWorld computes them).
uvo::RobotStates ToRobotStates(const zantic_qel_msgs::msg::AllBasicStreamData& basic);

/// Computes `ext_wrench_in_world` and `ext_wrench_in_world_raw` from the
/// TCP-frame wrenches and the orientation of `tcp_pose`.
void RotateWrenchesToWorld(uvo::RobotStates& states);

/// The desired joint torques of a basic sample into `tau_d`.
void ReadTorqueTargets(const zantic_qel_msgs::msg::AllBasicStreamData& basic, uvo::RobotActions& actions);

/// The joint and Cartesian targets of an extra sample into `q_d`, `dq_d`,
/// `tcp_pose_d`, `tcp_vel_d` and `ext_wrench_d`.
void ReadTargets(const zantic_qel_msgs::msg::AllExtraStreamData& extra, uvo::RobotActions& actions);

/// The eight status flags as one word: flag i in byte i (byte 0 least
/// significant), each byte 0 or 1.
std::uint64_t StatusFlagsWord(const std::array<bool, 8>& flags);

}  // namespace zantic::uvo_impl
