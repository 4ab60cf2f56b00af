#pragma once

#include <Eigen/Geometry>
#include <array>
#include <cstdint>

#include "zantic/sim/sim_state.hpp"

namespace zantic::sim {

/// A pose as the robot reports it: x, y, z [m], then the unit quaternion
/// qw, qx, qy, qz (qw not negative).
using PoseValues = std::array<double, 7>;

/// Where the arm's flange and TCP are, in the base frame.
struct ArmPoses {
  PoseValues flange{};
  PoseValues tcp{};
};

/// Whether `mode` is one of the Cartesian modes (9 to 11), in which the TCP
/// follows Cartesian commands rather than the joints.
bool IsCartesianMode(std::int32_t mode);

/// The transform of `pose` (x, y, z, qw, qx, qy, qz); the quaternion is
/// normalised, and a zero quaternion stands for no rotation.
template <class Real>
Eigen::Isometry3d TransformOf(const std::array<Real, 7>& pose) {
  Eigen::Isometry3d transform = Eigen::Isometry3d::Identity();
  transform.translation() = Eigen::Vector3d(pose[0], pose[1], pose[2]);
  const Eigen::Quaterniond rotation(pose[3], pose[4], pose[5], pose[6]);
  if (rotation.norm() > 0.0) {
    transform.linear() = rotation.normalized().toRotationMatrix();
  }
  return transform;
}
/// The pose values of `transform`.
PoseValues PoseValuesOf(const Eigen::Isometry3d& transform);
/// `pose` in 32-bit reals, as it travels.
std::array<float, 7> ToFloats(const PoseValues& pose);

/// The flange and TCP poses of the arm of `state`, the TCP being the flange
/// carrying the active tool's TCP offset. In the Cartesian modes, and for an
/// arm whose description cannot be read (SimState::arm), the TCP is the
/// commanded `tcp_pose`; otherwise the joints place the flange through the
/// served description's kinematics.
ArmPoses PosesOf(const SimState& state);

}  // namespace zantic::sim
