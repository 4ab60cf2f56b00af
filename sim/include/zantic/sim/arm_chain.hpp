#pragma once

#include <Eigen/Geometry>
#include <optional>
#include <string>
#include <vector>

namespace zantic::sim {

/// The serial chain of an arm description from its root link out to one of
/// its links (the tip), read from the description's joints alone: each
/// joint's fixed origin and, for the moving ones, its axis. The robot's own
/// kinematics, independent of any client's model.
class ArmChain {
 public:
  /// The chain of the URDF text `urdf` from its root link to the link `tip`.
  /// Nothing when the text is refused by the bounded reader of a robot's
  /// description (base::ReadRobotElement: a tag of more attributes than
  /// base::kMaxAttributesPerElement, a character reference longer than
  /// base::kMaxCharacterReferenceBytes, no XML, no element "robot"), names no
  /// such link, or a joint on the way is of a type other than fixed,
  /// revolute, continuous or prismatic.
  static std::optional<ArmChain> FromUrdf(const std::string& urdf, const std::string& tip);

  /// Moving joints on the chain.
  int dof() const { return dof_; }
  /// Pose of the tip in the root frame at the joint positions `q` (rad, or m
  /// for a prismatic joint; dof() entries, from the root outward).
  Eigen::Isometry3d TipPose(const Eigen::VectorXd& q) const;
  /// Jacobian of the tip's origin at `q`, 6 x dof(): rows 0-2 its linear
  /// velocity, rows 3-5 its angular velocity, both in the root frame.
  Eigen::MatrixXd TipJacobian(const Eigen::VectorXd& q) const;

 private:
  enum class Kind { kFixed, kRevolute, kPrismatic };
  struct Joint {
    Kind kind = Kind::kFixed;
    Eigen::Isometry3d origin = Eigen::Isometry3d::Identity();
    Eigen::Vector3d axis = Eigen::Vector3d::UnitX();
  };

  // Positions the chain at `q` and returns the tip's pose, calling
  // `visit(frame, joint)` for each moving joint with the joint's frame (its
  // origin applied, its motion not yet).
  template <class Visit>
  Eigen::Isometry3d Walk(const Eigen::VectorXd& q, Visit visit) const;

  std::vector<Joint> joints_;
  int dof_ = 0;
};

}  // namespace zantic::sim
