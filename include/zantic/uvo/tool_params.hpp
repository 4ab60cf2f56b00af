#pragma once

#include <array>

namespace zantic::uvo {

/// Parameters of a tool mounted on the flange.
struct ToolParams {
  /// Mass of the tool [kg].
  double mass{};
  /// Centre of mass relative to the flange: x, y, z [m].
  std::array<double, 3> center_of_mass{};
  /// Inertia tensor about the centre of mass [kg m^2]: Ixx, Iyy, Izz, Ixy, Ixz, Iyz.
  std::array<double, 6> inertia{};
  /// Pose of the tool centre point relative to the flange: position x, y, z [m],
  /// then the orientation quaternion qw, qx, qy, qz.
  std::array<double, 7> tcp_location{};
};

}  // namespace zantic::uvo
