#pragma once

#include <Eigen/Core>
#include <vector>

#include "model/rbd/multi_body.hpp"
#include "model/rbd/spatial.hpp"

namespace zantic::uvo_impl::rbd {

/// The state of a MultiBody: joint positions and velocities set by the caller,
/// and what forwardKinematics and forwardVelocity derive from them. Every
/// vector is indexed by joint (equal to the body index) and sized for one
/// multibody; evaluation writes in place and never resizes.
struct MultiBodyConfig {
  MultiBodyConfig() = default;
  /// A configuration of `mb` at rest at zero position (see zero()), gravity zero.
  explicit MultiBodyConfig(const MultiBody& mb);

  /// Sets positions and velocities to zero, body poses to the identity and the
  /// derived velocities, motions and inertias to zero; keeps gravity.
  void zero(const MultiBody& mb);

  /// Position parameters of each joint (rad or m; one per degree of freedom).
  std::vector<std::vector<double>> q;
  /// Velocity of each joint (rad/s or m/s).
  std::vector<std::vector<double>> alpha;

  /// Transform from the world frame to each body's frame, the body's pose
  /// (forwardKinematics).
  std::vector<PTransform> bodyPosW;
  /// Unit motion of each joint in the world frame, about the world origin;
  /// zero for fixed joints (forwardKinematics).
  std::vector<MotionVec> motionSubspaceW;
  /// Spatial inertia of each body in the world frame, about the world origin
  /// (forwardKinematics).
  std::vector<RBInertia> bodyInertiaW;
  /// Velocity of each body in the world frame, about the world origin: its
  /// angular velocity, and the linear velocity of the body point at the world
  /// origin (forwardVelocity).
  std::vector<MotionVec> bodyVelW;

  /// Acceleration of the fixed base that stands for gravity: minus the
  /// gravitational acceleration, in the world frame (m/s²); (0, 0, 9.81) when
  /// gravity pulls along −z.
  Eigen::Vector3d gravity{Eigen::Vector3d::Zero()};
};

}  // namespace zantic::uvo_impl::rbd
