#pragma once

#include <array>
#include <string>

#include "msgs/wire/record.hpp"

namespace uvo_msgs::msg {

/// Tool record carried by the tool commands in both directions.
class ToolData {
  ZANTIC_WIRE_RECORD(ToolData,
      (name, std::string),
      (mass, float),                           // kg
      (center_of_mass, std::array<float, 3>),  // m, in the flange frame
      (inertia, std::array<float, 6>),         // kg m^2: xx, yy, zz, xy, xz, yz
      (tcp_pose, std::array<float, 7>))        // position (m), then quaternion w, x, y, z
};

}  // namespace uvo_msgs::msg
