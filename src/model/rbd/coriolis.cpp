/*
 * Sums the Coriolis matrix body by body from each body's centre-of-mass Jacobian and a weighted
 * Jacobian derivative, and scatters the products onto the degrees of freedom of the body's
 * moving-joint path. The constructor caches every path. coriolis() reads positions, motions,
 * inertias and velocities that forwardKinematics and forwardVelocity must already have written.
 */
#include "model/rbd/coriolis.hpp"

#include "model/rbd/spatial.hpp"

namespace zantic::uvo_impl::rbd {

Coriolis::Coriolis(const MultiBody& mb)
    : coriolis_(Eigen::MatrixXd::Zero(mb.nrDof(), mb.nrDof())),
      jac_(6, mb.nrDof()),
      weightedJacDot_(6, mb.nrDof()) {
  paths_.reserve(static_cast<std::size_t>(mb.nrBodies()));
  for (int body = 0; body < mb.nrBodies(); ++body) {
    paths_.push_back(dofJointsTo(mb, body));
  }
}

const Eigen::MatrixXd& Coriolis::coriolis(const MultiBody& mb, const MultiBodyConfig& mbc) {
  coriolis_.setZero();
  for (int body = 0; body < mb.nrBodies(); ++body) {
    const RBInertia& inertia = mbc.bodyInertiaW[body];
    const double mass = inertia.mass();
    const std::vector<int>& path = paths_[body];
    // A body with no moving joint above it, or with no mass and no rotational inertia, adds
    // nothing.
    if (path.empty() || (mass == 0.0 && inertia.inertia().isZero(0.0))) {
      continue;
    }
    // The first moment divided by the mass gives the centre; a massless body has zero mass terms,
    // so its frame origin serves.
    const Eigen::Vector3d com =
        mass > 0.0 ? Eigen::Vector3d(inertia.momentum() / mass) : mbc.bodyPosW[body].translation();
    // Parallel-axis shift of the inertia from the world origin to the centre of mass.
    const Eigen::Matrix3d comInertia =
        inertia.inertia() -
        mass * (com.squaredNorm() * Eigen::Matrix3d::Identity() - com * com.transpose());
    const MotionVec& velocity = mbc.bodyVelW[body];
    const Eigen::Vector3d comVelocity = velocity.linear + velocity.angular.cross(com);
    const auto length = static_cast<Eigen::Index>(path.size());
    for (Eigen::Index k = 0; k < length; ++k) {
      const int joint = path[k];
      const MotionVec& motion = mbc.motionSubspaceW[joint];
      const MotionVec motionDot = mbc.bodyVelW[joint].cross(motion);
      jac_.col(k) << motion.linear + motion.angular.cross(com), motion.angular;
      weightedJacDot_.col(k) << mass * (motionDot.linear + motionDot.angular.cross(com) +
                                        motion.angular.cross(comVelocity)),
          comInertia * motionDot.angular + velocity.angular.cross(comInertia * motion.angular);
    }
    for (Eigen::Index r = 0; r < length; ++r) {
      const int row = mb.jointPosInDof(path[r]);
      for (Eigen::Index k = 0; k < length; ++k) {
        coriolis_(row, mb.jointPosInDof(path[k])) += jac_.col(r).dot(weightedJacDot_.col(k));
      }
    }
  }
  return coriolis_;
}

}  // namespace zantic::uvo_impl::rbd
