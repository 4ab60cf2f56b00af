#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "msgs/uvo_msgs/msg/MotionCommands.hpp"

// Filling and stamping of the one motion-commands message that the publisher
// reuses for every command. Each loader fills its own part and clears the
// others, so no part of an earlier command reaches a later one; storage that
// the message already has is reused, so a command of the same shape as the
// one before allocates nothing.
namespace zantic::uvo_impl {

/// Loads a joint command: `joint_cmd` = `cmd`, the Cartesian command zeroed,
/// the waypoint lists emptied.
void LoadJointCommand(uvo_msgs::msg::MotionCommands& message, const uvo_msgs::msg::JointCmd& cmd);

/// Loads a Cartesian command: `cartesian_cmd` = `cmd`, the joint command
/// cleared (empty sequences, zero scale, false flags), the waypoint lists emptied.
void LoadCartesianCommand(uvo_msgs::msg::MotionCommands& message, const uvo_msgs::msg::CartesianCmd& cmd);

/// Loads a multi-waypoint command: the waypoints and their joint positions,
/// the joint command cleared and the Cartesian command zeroed.
void LoadWaypoints(uvo_msgs::msg::MotionCommands& message, const std::vector<uvo_msgs::msg::CartesianCmd>& waypoints,
                   const std::vector<std::vector<float>>& joint_pos);

/// Stamps the command with its count and control mode, and gives each of the
/// six joint sequences exactly `joint_count` entries: one of another length
/// is replaced whole by zeros, one of the right length is kept.
void StampCommand(uvo_msgs::msg::MotionCommands& message, std::int64_t count, std::int32_t mode,
                  std::size_t joint_count);

}  // namespace zantic::uvo_impl
