#pragma once

#include <Eigen/Core>
#include <array>

namespace zantic::base {

/// A rigid transform as a 4x4 homogeneous matrix of doubles; identity by default.
class Transform {
 public:
  Transform();

  /// From a pose (x, y, z, qw, qx, qy, qz): position in metres and the
  /// orientation quaternion, scalar first, taken as it is (not normalised).
  explicit Transform(const std::array<double, 7>& pose);

  virtual ~Transform() = default;

  /// The homogeneous matrix: rotation block, translation column, bottom row (0, 0, 0, 1).
  const Eigen::Matrix4d& matrix() const { return matrix_; }

  /// The rigid inverse: rotation Rᵀ and translation −Rᵀp.
  Transform inverse() const;

  /// The point (m) mapped through the transform, as the homogeneous (x, y, z, 1).
  Eigen::Vector3d operator*(const Eigen::Vector3d& point) const;

 private:
  Eigen::Matrix4d matrix_;
};

}  // namespace zantic::base
