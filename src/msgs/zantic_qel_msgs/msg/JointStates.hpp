#pragma once

#include <vector>

#include "msgs/wire/record.hpp"

namespace zantic_qel_msgs::msg {

/// Per-joint states, one value per joint in each sequence.
class JointStates {
  ZANTIC_WIRE_RECORD(JointStates,
      (q, std::vector<float>),             // link-side position, rad
      (theta, std::vector<float>),         // motor-side position, rad
      (dq, std::vector<float>),            // link-side velocity, rad/s
      (dtheta, std::vector<float>),        // motor-side velocity, rad/s
      (tau, std::vector<float>),           // measured torque, Nm
      (tau_dot, std::vector<float>),       // torque derivative, Nm/s
      (tau_ext, std::vector<float>),       // external torque, Nm
      (tau_interact, std::vector<float>),  // interaction torque, Nm
      (tau_d, std::vector<float>),         // desired torque, Nm
      (temperature, std::vector<float>),   // degrees Celsius
      (joint_aux_1, std::vector<float>),
      (joint_aux_2, std::vector<float>))
};

}  // namespace zantic_qel_msgs::msg
