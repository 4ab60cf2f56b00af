/*
 * Evaluates a point Jacobian and its derivative column by column from the world-frame joint
 * motions along the body's cached path, moving each motion from the world origin to the point.
 * fullJacobian then places a result's columns by degree-of-freedom index.
 */
#include "model/rbd/jacobian.hpp"

namespace zantic::uvo_impl::rbd {

Jacobian::Jacobian(const MultiBody& mb, const std::string& bodyName, const Eigen::Vector3d& point)
    : body_(mb.bodyIndexByName(bodyName)), point_(point), jointsPath_(dofJointsTo(mb, body_)) {
  const auto columns = static_cast<Eigen::Index>(jointsPath_.size());
  jac_.setZero(6, columns);
  jacDot_.setZero(6, columns);
}

Eigen::Vector3d Jacobian::pointInWorld(const MultiBodyConfig& mbc) const {
  const PTransform& pose = mbc.bodyPosW[body_];
  // The pose's rotation maps world coordinates to body coordinates, so its transpose brings the
  // body-frame point into world coordinates.
  return pose.translation() + pose.rotation().transpose() * point_;
}

const Eigen::MatrixXd& Jacobian::jacobian(const MultiBody&, const MultiBodyConfig& mbc) {
  const Eigen::Vector3d point = pointInWorld(mbc);
  for (std::size_t column = 0; column < jointsPath_.size(); ++column) {
    const MotionVec& motion = mbc.motionSubspaceW[jointsPath_[column]];
    auto col = jac_.col(static_cast<Eigen::Index>(column));
    col.head<3>() = motion.linear + motion.angular.cross(point);
    col.tail<3>() = motion.angular;
  }
  return jac_;
}

const Eigen::MatrixXd& Jacobian::jacobianDot(const MultiBody&, const MultiBodyConfig& mbc) {
  const Eigen::Vector3d point = pointInWorld(mbc);
  const MotionVec& bodyVelocity = mbc.bodyVelW[body_];
  const Eigen::Vector3d pointVelocity = bodyVelocity.linear + bodyVelocity.angular.cross(point);
  for (std::size_t column = 0; column < jointsPath_.size(); ++column) {
    const int joint = jointsPath_[column];
    const MotionVec& motion = mbc.motionSubspaceW[joint];
    // A joint's world motion changes at the rate of its successor body's velocity crossed with
    // that motion.
    const MotionVec motionDot = mbc.bodyVelW[joint].cross(motion);
    auto col = jacDot_.col(static_cast<Eigen::Index>(column));
    // The point moves too, so the joint's angular motion crossed with the point's velocity adds to
    // the linear rate.
    col.head<3>() =
        motionDot.linear + motionDot.angular.cross(point) + motion.angular.cross(pointVelocity);
    col.tail<3>() = motionDot.angular;
  }
  return jacDot_;
}

void Jacobian::fullJacobian(const MultiBody& mb, const Eigen::MatrixXd& jac,
                            Eigen::MatrixXd& full) const {
  full.setZero(6, mb.nrDof());
  for (std::size_t column = 0; column < jointsPath_.size(); ++column) {
    full.col(mb.jointPosInDof(jointsPath_[column])) = jac.col(static_cast<Eigen::Index>(column));
  }
}

}  // namespace zantic::uvo_impl::rbd
