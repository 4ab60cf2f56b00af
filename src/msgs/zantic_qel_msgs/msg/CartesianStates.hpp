#pragma once

#include <array>

#include "msgs/wire/record.hpp"

namespace zantic_qel_msgs::msg {

/// Cartesian states of the robot; poses are position (m), then quaternion w, x, y, z.
class CartesianStates {
  ZANTIC_WIRE_RECORD(CartesianStates,
      (tcp_pose, std::array<float, 7>),
      (tcp_velocity, std::array<float, 6>),           // m/s, rad/s
      (flange_pose, std::array<float, 7>),
      (ft_sensor_raw, std::array<float, 6>),          // N, Nm
      (ext_wrench_in_tcp, std::array<float, 6>),      // N, Nm
      (ext_wrench_in_tcp_raw, std::array<float, 6>))  // N, Nm
};

}  // namespace zantic_qel_msgs::msg
