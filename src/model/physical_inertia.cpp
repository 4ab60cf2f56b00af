/*
 * Tests an inertia for finiteness, then tests its smallest eigenvalue against a scaled tolerance.
 */
#include "model/physical_inertia.hpp"

#include <Eigen/Eigenvalues>

namespace zantic::uvo_impl {

bool IsPhysicalInertia(const Eigen::Matrix3d& inertia) {
  if (!inertia.allFinite()) {
    return false;
  }
  // For example, a largest entry of 0.2 kg·m² gives a tolerance of 2e-6 plus 1e-12.
  const double tolerance = kInertiaRelativeTolerance * inertia.cwiseAbs().maxCoeff() + kInertiaAbsoluteTolerance;
  const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> principal(inertia, Eigen::EigenvaluesOnly);
  return principal.eigenvalues().minCoeff() >= -tolerance;
}

}  // namespace zantic::uvo_impl
