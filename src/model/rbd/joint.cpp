/*
 * Normalises a moving joint's axis on construction. It then turns a position into the successor's
 * transform, and a world pose into the joint's unit motion about the world origin.
 */
#include "model/rbd/joint.hpp"

#include <Eigen/Geometry>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "base/printable_text.hpp"

namespace zantic::uvo_impl::rbd {

Joint::Joint(Type type, const Eigen::Vector3d& axis, std::string name)
    : type_(type), axis_(Eigen::Vector3d::Zero()), name_(std::move(name)) {
  if (type_ == Fixed) {
    return;
  }
  const double norm = axis.norm();
  // The negated comparison also rejects a NaN norm.
  if (!(norm > 0.0) || !std::isfinite(norm)) {
    throw std::invalid_argument("[zantic::uvo_impl::rbd::Joint] The axis of joint " + base::Bracketed(name_) +
                                " is not a direction");
  }
  axis_ = axis / norm;
}

PTransform Joint::pose(const std::vector<double>& q) const {
  switch (type_) {
    case Revolute:
      // The transform's rotation maps coordinates into the rotated frame, which is the inverse of
      // the axis-angle rotation.
      return {Eigen::AngleAxisd(q[0], axis_).toRotationMatrix().transpose(),
              Eigen::Vector3d::Zero()};
    case Prismatic:
      return {Eigen::Matrix3d::Identity(), axis_ * q[0]};
    case Fixed:
      break;
  }
  return PTransform::Identity();
}

MotionVec Joint::motionSubspaceW(const PTransform& bodyPosW) const {
  const Eigen::Vector3d direction = bodyPosW.rotation().transpose() * axis_;
  switch (type_) {
    case Revolute:
      // Turning about an axis through the body origin p moves the world origin at p × axis.
      return {direction, bodyPosW.translation().cross(direction)};
    case Prismatic:
      return {Eigen::Vector3d::Zero(), direction};
    case Fixed:
      break;
  }
  return {};
}

}  // namespace zantic::uvo_impl::rbd
