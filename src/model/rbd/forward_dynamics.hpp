#pragma once

#include <Eigen/Core>
#include <vector>

#include "model/rbd/multi_body.hpp"
#include "model/rbd/multi_body_config.hpp"
#include "model/rbd/spatial.hpp"

namespace zantic::uvo_impl::rbd {

/// Joint-space dynamics of a multibody, M(q) q̈ + C(q, q̇) = τ: the mass matrix
/// and the bias torques. Every vector and matrix is sized once, at
/// construction; evaluation does not allocate. Rows and columns follow the
/// multibody's degrees of freedom.
class ForwardDynamics {
 public:
  explicit ForwardDynamics(const MultiBody& mb);

  /// Mass matrix H (kg·m², kg·m or kg per entry) at the configuration's
  /// positions (forwardKinematics done).
  void computeH(const MultiBody& mb, const MultiBodyConfig& mbc);

  /// Bias torques C (N·m or N): the joint torques that give zero acceleration
  /// at the configuration's positions and velocities under its gravity:
  /// Coriolis and centrifugal terms plus gravity terms (forwardKinematics and
  /// forwardVelocity done).
  void computeC(const MultiBody& mb, const MultiBodyConfig& mbc);

  /// Gravity torques G (N·m or N): the joint torques that hold the multibody
  /// still at the configuration's positions under its gravity; the velocities
  /// are ignored (forwardKinematics done).
  void computeG(const MultiBody& mb, const MultiBodyConfig& mbc);

  const Eigen::MatrixXd& H() const { return H_; }
  const Eigen::VectorXd& C() const { return C_; }
  const Eigen::VectorXd& G() const { return G_; }

 private:
  void computeBias(const MultiBody& mb, const MultiBodyConfig& mbc, bool withVelocity,
                   Eigen::VectorXd& torques);

  Eigen::MatrixXd H_;
  Eigen::VectorXd C_;
  Eigen::VectorXd G_;
  std::vector<RBInertia> compositeInertia_;
  std::vector<MotionVec> acceleration_;
  std::vector<ForceVec> force_;
};

}  // namespace zantic::uvo_impl::rbd
