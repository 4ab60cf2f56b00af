#pragma once

#include <array>
#include <cstdint>

#include "msgs/wire/record.hpp"

namespace zantic_qel_msgs::msg {

/// Status words of the robot.
class StreamStatus {
  ZANTIC_WIRE_RECORD(StreamStatus,
      (secondary_status, uint16_t),  // operation-state code
      (primary_status, int16_t),     // safety-state code
      (status_flags, std::array<bool, 8>),
      (digital_inputs, std::array<bool, 18>))
};

}  // namespace zantic_qel_msgs::msg
