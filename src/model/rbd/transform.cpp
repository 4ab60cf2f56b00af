/*
 * Builds and applies rigid transforms kept as 4x4 homogeneous matrices. A pose's quaternion
 * becomes the rotation block, and inversion transposes that block instead of taking a general
 * matrix inverse.
 */
#include "model/rbd/transform.hpp"

#include <Eigen/Geometry>

namespace zantic::base {

Transform::Transform() : matrix_(Eigen::Matrix4d::Identity()) {}

Transform::Transform(const std::array<double, 7>& pose) : matrix_(Eigen::Matrix4d::Identity()) {
  const auto [x, y, z, qw, qx, qy, qz] = pose;
  auto rotation = matrix_.topLeftCorner<3, 3>();
  // Quaternion-to-matrix formula. With a non-unit quaternion the block is no rotation, and the
  // all-zero quaternion yields the identity.
  rotation.row(0) << 1 - 2 * (qy * qy + qz * qz), 2 * (qx * qy - qw * qz), 2 * (qx * qz + qw * qy);
  rotation.row(1) << 2 * (qx * qy + qw * qz), 1 - 2 * (qx * qx + qz * qz), 2 * (qy * qz - qw * qx);
  rotation.row(2) << 2 * (qx * qz - qw * qy), 2 * (qy * qz + qw * qx), 1 - 2 * (qx * qx + qy * qy);
  matrix_.topRightCorner<3, 1>() << x, y, z;
}

Transform Transform::inverse() const {
  const Eigen::Matrix3d rotationT = matrix_.topLeftCorner<3, 3>().transpose();
  Transform inverse;
  inverse.matrix_.topLeftCorner<3, 3>() = rotationT;
  // Correct only while the top-left block is a rotation, so that its transpose is its inverse.
  inverse.matrix_.topRightCorner<3, 1>() = -rotationT * matrix_.topRightCorner<3, 1>();
  return inverse;
}

Eigen::Vector3d Transform::operator*(const Eigen::Vector3d& point) const {
  return (matrix_ * point.homogeneous()).head<3>();
}

}  // namespace zantic::base
