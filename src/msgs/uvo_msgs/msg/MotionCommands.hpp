#pragma once

#include <cstdint>
#include <vector>

#include "msgs/uvo_msgs/msg/CartesianCmd.hpp"
#include "msgs/uvo_msgs/msg/JointCmd.hpp"
#include "msgs/wire/record.hpp"
#include "msgs/wire/type_support.hpp"

namespace uvo_msgs::msg {

/// Motion command streamed to the robot.
class MotionCommands {
  ZANTIC_WIRE_RECORD(MotionCommands,
      (cmd_count, int64_t),  // increased by one for every command sent
      (mode, int32_t),       // control mode the command is meant for
      (joint_cmd, JointCmd),
      (cartesian_cmd, CartesianCmd),
      (cart_cmds, std::vector<CartesianCmd>),        // waypoints of a multi-waypoint command
      (joint_pos, std::vector<std::vector<float>>))  // joint positions per waypoint, rad
};

using MotionCommandsPubSubType =
    zantic::msgs::TypeSupport<MotionCommands, "uvo_msgs::msg::dds_::MotionCommands_">;

}  // namespace uvo_msgs::msg
