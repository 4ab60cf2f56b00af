#pragma once

#include <array>

#include "msgs/wire/record.hpp"

namespace uvo_msgs::msg {

/// Cartesian motion-force command, also one waypoint of a multi-waypoint command.
class CartesianCmd {
  ZANTIC_WIRE_RECORD(CartesianCmd,
      (pose, std::array<float, 7>),          // position (m), then quaternion w, x, y, z
      (wrench, std::array<float, 6>),        // N, Nm
      (velocity, std::array<float, 6>),      // m/s, rad/s
      (acceleration, std::array<float, 6>),  // m/s^2, rad/s^2
      (max_linear_vel, float),               // m/s
      (max_angular_vel, float),              // rad/s
      (max_linear_acc, float),               // m/s^2
      (max_angular_acc, float),              // rad/s^2
      (duration, float))                     // s
};

}  // namespace uvo_msgs::msg
