#pragma once

#include <vector>

#include "msgs/wire/record.hpp"

namespace uvo_msgs::msg {

/// Joint command: one value per joint in each sequence.
class JointCmd {
  ZANTIC_WIRE_RECORD(JointCmd,
      (torques, std::vector<float>),        // Nm
      (positions, std::vector<float>),      // rad
      (velocities, std::vector<float>),     // rad/s
      (accelerations, std::vector<float>),  // rad/s^2
      (max_vel, std::vector<float>),        // rad/s
      (max_acc, std::vector<float>),        // rad/s^2
      (friction_comp_scale, float),         // percent, 0 to 100
      (torque_flag_1, bool),
      (torque_flag_2, bool))
};

}  // namespace uvo_msgs::msg
