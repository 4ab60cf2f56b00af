#pragma once

#include <Eigen/Core>
#include <vector>

#include "model/rbd/multi_body.hpp"
#include "model/rbd/multi_body_config.hpp"

namespace zantic::uvo_impl::rbd {

/// The Coriolis matrix C(q, q̇) summed body by body from the centre-of-mass
/// Jacobians: C = Σ m Jvᵀ J̇v + Jωᵀ (I J̇ω + [ω]× I Jω), with I the rotational
/// inertia about the centre of mass in world coordinates and ω the body's
/// angular velocity. C q̇ is the Coriolis and centrifugal torque vector, and
/// Ṁ − 2C is skew-symmetric. Buffers are sized at construction; evaluation
/// does not allocate.
class Coriolis {
 public:
  explicit Coriolis(const MultiBody& mb);

  /// The matrix (nrDof x nrDof, in the multibody's degree-of-freedom order) at
  /// the configuration (forwardKinematics and forwardVelocity done).
  const Eigen::MatrixXd& coriolis(const MultiBody& mb, const MultiBodyConfig& mbc);

 private:
  Eigen::MatrixXd coriolis_;
  std::vector<std::vector<int>> paths_;  // per body: dofJointsTo(mb, body)
  Eigen::Matrix<double, 6, Eigen::Dynamic> jac_;
  Eigen::Matrix<double, 6, Eigen::Dynamic> weightedJacDot_;
};

}  // namespace zantic::uvo_impl::rbd
