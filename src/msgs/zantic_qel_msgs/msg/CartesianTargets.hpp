#pragma once

#include <array>

#include "msgs/wire/record.hpp"

namespace zantic_qel_msgs::msg {

/// Cartesian targets.
class CartesianTargets {
  ZANTIC_WIRE_RECORD(CartesianTargets,
      (tcp_pose_d, std::array<float, 7>),     // position (m), then quaternion w, x, y, z
      (tcp_vel_d, std::array<float, 6>),      // m/s, rad/s
      (ext_wrench_d, std::array<float, 6>))   // N, Nm
};

}  // namespace zantic_qel_msgs::msg
