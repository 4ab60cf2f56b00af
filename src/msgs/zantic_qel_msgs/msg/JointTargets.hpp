#pragma once

#include <vector>

#include "msgs/wire/record.hpp"

namespace zantic_qel_msgs::msg {

/// Target joint positions and velocities, one value per joint.
class JointTargets {
  ZANTIC_WIRE_RECORD(JointTargets,
      (q_d, std::vector<float>),    // rad
      (dq_d, std::vector<float>))   // rad/s
};

}  // namespace zantic_qel_msgs::msg
