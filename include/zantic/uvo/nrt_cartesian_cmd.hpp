#pragma once

#include <array>

namespace zantic::uvo {

/// One waypoint of a multi-waypoint Cartesian command
/// (Robot::SendMultiCartesianMotionForce). Poses are position x, y, z [m],
/// then the orientation quaternion w, x, y, z, as `RobotStates::tcp_pose`.
struct NrtCartesianCmd {
  /// Target TCP pose.
  std::array<double, 7> pose{};
  /// Target wrench: force [N], then moment [Nm].
  std::array<double, 6> wrench{};
  /// Target TCP velocity: linear [m/s], then angular [rad/s].
  std::array<double, 6> velocity{};
  /// Linear velocity limit [m/s]; must be greater than 0.
  double max_linear_vel{};
  /// Angular velocity limit [rad/s]; must be greater than 0.
  double max_angular_vel{};
  /// Linear acceleration limit [m/s^2]; must be greater than 0.
  double max_linear_acc{};
  /// Angular acceleration limit [rad/s^2]; must be greater than 0.
  double max_angular_acc{};
  /// Duration of the waypoint [s]; must not be negative.
  double duration{};
};

}  // namespace zantic::uvo
