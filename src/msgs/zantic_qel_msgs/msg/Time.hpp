#pragma once

#include <cstdint>

#include "msgs/wire/record.hpp"

namespace zantic_qel_msgs::msg {

/// Time stamp.
class Time {
  ZANTIC_WIRE_RECORD(Time,
      (sec, int32_t),
      (nanosec, uint32_t))  // within the second
};

}  // namespace zantic_qel_msgs::msg
