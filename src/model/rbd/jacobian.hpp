#pragma once

#include <Eigen/Core>
#include <string>
#include <vector>

#include "model/rbd/multi_body.hpp"
#include "model/rbd/multi_body_config.hpp"

namespace zantic::uvo_impl::rbd {

/// Jacobian of a point fixed in one body, in the world frame, over the joints
/// on the path from the root to that body. Rows 0-2 are the linear velocity of
/// the point, rows 3-5 the body's angular velocity, both in world coordinates.
/// Columns follow the path's degrees of freedom from the root outward;
/// fullJacobian spreads them over all degrees of freedom. The buffers are
/// sized once, at construction; evaluation does not allocate.
class Jacobian {
 public:
  /// For the body `bodyName` of `mb` and the point `point` in that body's
  /// frame (m). Throws std::out_of_range when `mb` has no such body.
  Jacobian(const MultiBody& mb, const std::string& bodyName,
           const Eigen::Vector3d& point = Eigen::Vector3d::Zero());

  /// The Jacobian at the configuration's positions (forwardKinematics done).
  const Eigen::MatrixXd& jacobian(const MultiBody& mb, const MultiBodyConfig& mbc);

  /// Its time derivative at the configuration's velocities (forwardKinematics
  /// and forwardVelocity done).
  const Eigen::MatrixXd& jacobianDot(const MultiBody& mb, const MultiBodyConfig& mbc);

  /// Writes `jac` (a result of this Jacobian) into `full`, 6 x mb.nrDof(),
  /// with zero columns for the degrees of freedom off the path. `full` is
  /// resized only when its size differs.
  void fullJacobian(const MultiBody& mb, const Eigen::MatrixXd& jac, Eigen::MatrixXd& full) const;

 private:
  Eigen::Vector3d pointInWorld(const MultiBodyConfig& mbc) const;

  int body_;
  Eigen::Vector3d point_;
  std::vector<int> jointsPath_;  // dofJointsTo(mb, body_)
  Eigen::MatrixXd jac_;
  Eigen::MatrixXd jacDot_;
};

}  // namespace zantic::uvo_impl::rbd
