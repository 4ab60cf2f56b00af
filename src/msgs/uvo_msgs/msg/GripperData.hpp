#pragma once

#include "msgs/wire/record.hpp"

namespace uvo_msgs::msg {

/// Gripper part of the real-time states.
class GripperData {
  ZANTIC_WIRE_RECORD(GripperData,
      (width, float),  // m
      (force, float),  // N
      (is_moving, bool))
};

}  // namespace uvo_msgs::msg
