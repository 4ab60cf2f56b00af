#pragma once

#include <cstdint>

#include "msgs/wire/record.hpp"

namespace uvo_msgs::msg {

/// Control part of the real-time states.
class ControlStates {
  ZANTIC_WIRE_RECORD(ControlStates,
      (busy, bool),                         // the robot is executing
      (timeliness_failure_count, int64_t),  // real-time commands that arrived too late, in total
      (mode, int16_t))                      // current control mode
};

}  // namespace uvo_msgs::msg
