#pragma once

#include <Eigen/Core>
#include <Eigen/Geometry>

namespace zantic::uvo_impl::rbd {

struct ForceVec;

/// Spatial motion vector: angular velocity, and linear velocity of the body
/// point at the origin of the frame it is expressed in.
struct MotionVec {
  Eigen::Vector3d angular{Eigen::Vector3d::Zero()};
  Eigen::Vector3d linear{Eigen::Vector3d::Zero()};

  MotionVec operator+(const MotionVec& other) const {
    return {angular + other.angular, linear + other.linear};
  }
  MotionVec operator*(double scale) const { return {angular * scale, linear * scale}; }

  /// Motion cross product this × m: how m, fixed in a body moving with this
  /// velocity, changes with time.
  MotionVec cross(const MotionVec& m) const {
    return {angular.cross(m.angular), angular.cross(m.linear) + linear.cross(m.angular)};
  }

  /// Force cross product this ×* f.
  ForceVec crossDual(const ForceVec& f) const;

  /// Power of the force f along this motion.
  double dot(const ForceVec& f) const;
};

/// Spatial force vector: couple about the frame origin, and force.
struct ForceVec {
  Eigen::Vector3d couple{Eigen::Vector3d::Zero()};
  Eigen::Vector3d force{Eigen::Vector3d::Zero()};

  ForceVec operator+(const ForceVec& other) const {
    return {couple + other.couple, force + other.force};
  }
  ForceVec& operator+=(const ForceVec& other) {
    couple += other.couple;
    force += other.force;
    return *this;
  }
};

inline ForceVec MotionVec::crossDual(const ForceVec& f) const {
  return {angular.cross(f.couple) + linear.cross(f.force), angular.cross(f.force)};
}

inline double MotionVec::dot(const ForceVec& f) const {
  return angular.dot(f.couple) + linear.dot(f.force);
}

/// Spatial inertia of a rigid body, expressed in some frame: mass (kg), first
/// moment of mass h = mass · centre of mass (kg·m), and rotational inertia
/// about the frame origin (kg·m²).
class RBInertia {
 public:
  RBInertia() = default;
  RBInertia(double mass, const Eigen::Vector3d& momentum, const Eigen::Matrix3d& inertia)
      : mass_(mass), momentum_(momentum), inertia_(inertia) {}

  double mass() const { return mass_; }
  const Eigen::Vector3d& momentum() const { return momentum_; }
  /// Rotational inertia about the frame origin.
  const Eigen::Matrix3d& inertia() const { return inertia_; }

  /// Momentum of the body moving with velocity v (both in the same frame).
  ForceVec operator*(const MotionVec& v) const {
    return {inertia_ * v.angular + momentum_.cross(v.linear),
            mass_ * v.linear - momentum_.cross(v.angular)};
  }

  RBInertia& operator+=(const RBInertia& other) {
    mass_ += other.mass_;
    momentum_ += other.momentum_;
    inertia_ += other.inertia_;
    return *this;
  }

 private:
  double mass_ = 0.0;
  Eigen::Vector3d momentum_{Eigen::Vector3d::Zero()};
  Eigen::Matrix3d inertia_{Eigen::Matrix3d::Zero()};
};

/// The symmetric rotational inertia of the six entries a description lists.
inline Eigen::Matrix3d inertiaMatrix(double ixx, double ixy, double ixz, double iyy, double iyz, double izz) {
  Eigen::Matrix3d inertia;
  inertia << ixx, ixy, ixz, ixy, iyy, iyz, ixz, iyz, izz;
  return inertia;
}

/// The positive semi-definite rotational inertia nearest to the symmetric
/// `inertia`: the same principal axes, its negative principal moments set to
/// zero. The moments are the computed ones: an inertia none of whose computed
/// moments is negative is returned as it is, and one whose zero moment is
/// computed below zero, such as the rank-one 1e8·(1, -1, 1)(1, -1, 1)ᵀ
/// (-1.3e-8), is rebuilt, different from it only by rounding (about 1e-15 of
/// its largest entry).
Eigen::Matrix3d semiDefiniteInertia(const Eigen::Matrix3d& inertia);

/// Rotational inertia about the origin of a frame, of a body whose inertia
/// about its centre of mass is `inertia` in a frame of orientation `rotation`
/// (columns: that frame's axes in the target frame) with the centre of mass at
/// `com`: rotation · inertia · rotationᵀ + mass · (|com|² 1 − com comᵀ).
inline Eigen::Matrix3d inertiaToOrigin(const Eigen::Matrix3d& inertia, double mass,
                                       const Eigen::Vector3d& com,
                                       const Eigen::Matrix3d& rotation) {
  return rotation * inertia * rotation.transpose() +
         mass * (com.squaredNorm() * Eigen::Matrix3d::Identity() - com * com.transpose());
}

/// Plücker transform from frame A to frame B, stored as the rotation E that
/// maps coordinates in A to coordinates in B (the transpose of B's orientation
/// in A) and the position r of B's origin in A. The product X_b_c * X_a_b is
/// X_a_c.
class PTransform {
 public:
  PTransform() = default;
  PTransform(const Eigen::Matrix3d& rotation, const Eigen::Vector3d& translation)
      : rotation_(rotation), translation_(translation) {}

  static PTransform Identity() { return {}; }

  /// E: maps coordinates in A to coordinates in B.
  const Eigen::Matrix3d& rotation() const { return rotation_; }
  /// r: B's origin in A's coordinates.
  const Eigen::Vector3d& translation() const { return translation_; }

  PTransform operator*(const PTransform& first) const {
    return {rotation_ * first.rotation_,
            first.translation_ + first.rotation_.transpose() * translation_};
  }

 private:
  Eigen::Matrix3d rotation_{Eigen::Matrix3d::Identity()};
  Eigen::Vector3d translation_{Eigen::Vector3d::Zero()};
};

/// The inertia `body` (expressed in a body frame whose world pose is
/// `bodyPosW`, the transform from the world frame to the body frame) expressed
/// in the world frame, about the world origin.
inline RBInertia inertiaInWorld(const RBInertia& body, const PTransform& bodyPosW) {
  const Eigen::Matrix3d& toBody = bodyPosW.rotation();
  const Eigen::Vector3d& origin = bodyPosW.translation();
  const Eigen::Vector3d momentum = toBody.transpose() * body.momentum();
  const Eigen::Vector3d weightedOrigin = body.mass() * origin;
  // R I Rᵀ with R = Eᵀ, then the shift of the reference point to the world origin.
  const Eigen::Matrix3d inertiaTimesE = body.inertia() * toBody;
  Eigen::Matrix3d inertia;
  inertia.noalias() = toBody.transpose() * inertiaTimesE;
  inertia.noalias() -= origin * (weightedOrigin + momentum).transpose();
  inertia.noalias() -= momentum * origin.transpose();
  inertia.diagonal().array() += origin.dot(weightedOrigin + 2.0 * momentum);
  return {body.mass(), weightedOrigin + momentum, inertia};
}

}  // namespace zantic::uvo_impl::rbd
