/*
 * Declares the robot's real-time state record and its Fast DDS type support.
 */
#pragma once

#include "msgs/uvo_msgs/msg/ControlStates.hpp"
#include "msgs/uvo_msgs/msg/GripperData.hpp"
#include "msgs/wire/record.hpp"
#include "msgs/wire/type_support.hpp"

namespace uvo_msgs::msg {

/// Real-time states published by the robot.
class RealtimeStates {
  // With no texts or sequences the type is fixed-size and plain, so samples can be constructed in
  // place.
  ZANTIC_WIRE_RECORD(RealtimeStates,
      (control_states, ControlStates),
      (gripper_data, GripperData))
};

using RealtimeStatesPubSubType =
    zantic::msgs::TypeSupport<RealtimeStates, "uvo_msgs::msg::dds_::RealtimeStates_">;

}  // namespace uvo_msgs::msg
