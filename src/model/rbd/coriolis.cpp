#include "model/rbd/coriolis.hpp"

#include "model/rbd/spatial.hpp"

namespace zantic::uvo_impl::rbd {

Coriolis::Coriolis(const MultiBody& mb)
    : coriolis_(Eigen::MatrixXd::Zero(mb.nrDof(), mb.nrDof())),
      jac_(6, mb.nrDof()),
      weightedJacDot_(6, mb.nrDof()) {
  path_.reserve(static_cast<std::size_t>(mb.nrBodies()));
}

const Eigen::MatrixXd& Coriolis::coriolis(const MultiBody& mb, const MultiBodyConfig& mbc) {
  coriolis_.setZero();
  for (int body = 0; body < mb.nrBodies(); ++body) {
    const RBInertia& inertia = mbc.bodyInertiaW[body];
    const double mass = inertia.mass();
    path_.clear();
    for (int joint = body; joint >= 0; joint = mb.predecessor(joint)) {
      if (mb.joint(joint).dof() > 0) {
        path_.push_back(joint);
      }
    }
    if (path_.empty() || (mass == 0.0 && inertia.inertia().isZero(0.0))) {
      continue;
    }
    const Eigen::Vector3d com =
        mass > 0.0 ? Eigen::Vector3d(inertia.momentum() / mass) : mbc.bodyPosW[body].translation();
    const Eigen::Matrix3d comInertia =
        inertia.inertia() -
        mass * (com.squaredNorm() * Eigen::Matrix3d::Identity() - com * com.transpose());
    const MotionVec& velocity = mbc.bodyVelW[body];
    const Eigen::Vector3d comVelocity = velocity.linear + velocity.angular.cross(com);
    for (std::size_t k = 0; k < path_.size(); ++k) {
      const int joint = path_[k];
      const MotionVec& motion = mbc.motionSubspaceW[joint];
      const MotionVec motionDot = mbc.bodyVelW[joint].cross(motion);
      const auto column = static_cast<Eigen::Index>(k);
      jac_.col(column) << motion.linear + motion.angular.cross(com), motion.angular;
      weightedJacDot_.col(column) << mass * (motionDot.linear + motionDot.angular.cross(com) +
                                             motion.angular.cross(comVelocity)),
          comInertia * motionDot.angular +
              velocity.angular.cross(comInertia * motion.angular);
    }
    for (std::size_t r = 0; r < path_.size(); ++r) {
      const int row = mb.jointPosInDof(path_[r]);
      for (std::size_t k = 0; k < path_.size(); ++k) {
        coriolis_(row, mb.jointPosInDof(path_[k])) +=
            jac_.col(static_cast<Eigen::Index>(r)).dot(weightedJacDot_.col(static_cast<Eigen::Index>(k)));
      }
    }
  }
  return coriolis_;
}

}  // namespace zantic::uvo_impl::rbd
