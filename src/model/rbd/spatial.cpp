/*
 * Projects a symmetric rotational inertia onto the positive semi-definite matrices by clipping its
 * negative principal moments, keeping the principal axes.
 */
#include "model/rbd/spatial.hpp"

#include <Eigen/Eigenvalues>

namespace zantic::uvo_impl::rbd {

Eigen::Matrix3d semiDefiniteInertia(const Eigen::Matrix3d& inertia) {
  const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> principal(inertia);
  if (principal.eigenvalues().minCoeff() >= 0.0) {
    return inertia;
  }
  const Eigen::Matrix3d& axes = principal.eigenvectors();
  const Eigen::Matrix3d nearest = axes * principal.eigenvalues().cwiseMax(0.0).asDiagonal() * axes.transpose();
  // Averaging with the transpose removes the asymmetry that rounding leaves in the triple product.
  return (nearest + nearest.transpose()) / 2.0;
}

}  // namespace zantic::uvo_impl::rbd
