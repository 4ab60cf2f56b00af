#pragma once

#include <Eigen/Core>
#include <string>
#include <vector>

#include "model/rbd/spatial.hpp"

namespace zantic::uvo_impl::rbd {

/// A joint between a predecessor body and its successor body. The joint frame
/// is the successor's body frame; at zero position it sits at the joint's
/// fixed transform from the predecessor.
class Joint {
 public:
  enum Type { Revolute, Prismatic, Fixed };

  /// A joint of `type` moving about (Revolute) or along (Prismatic) `axis`,
  /// given in the joint frame and normalised here; a Fixed joint ignores it.
  /// Throws std::invalid_argument for a moving joint with a zero or
  /// non-finite axis.
  Joint(Type type, const Eigen::Vector3d& axis, std::string name);

  Type type() const { return type_; }
  const std::string& name() const { return name_; }
  /// Unit axis in the joint frame (zero for a Fixed joint).
  const Eigen::Vector3d& axis() const { return axis_; }
  /// Number of position parameters and of velocity coordinates: 1, or 0 when fixed.
  int dof() const { return type_ == Fixed ? 0 : 1; }

  /// Transform from the joint frame at zero position to the successor's frame
  /// at position `q` (rad or m; `q` holds dof() values).
  PTransform pose(const std::vector<double>& q) const;

  /// The joint's unit motion in the world frame (about the world origin),
  /// given the successor's world pose: rotation about, or translation along,
  /// the axis; zero when fixed.
  MotionVec motionSubspaceW(const PTransform& bodyPosW) const;

 private:
  Type type_;
  Eigen::Vector3d axis_;
  std::string name_;
};

}  // namespace zantic::uvo_impl::rbd
