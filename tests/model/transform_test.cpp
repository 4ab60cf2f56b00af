/*
 * Checks the rigid transform built from a seven-number pose: three translation values followed by
 * a quaternion in w, x, y, z order. The tests read blocks of its 4×4 matrix, map points with
 * operator*, and compare inverse() against the matrix. They include quaternions that are not of
 * unit length, whose rotation block is used without rescaling.
 */
#include "model/rbd/transform.hpp"

#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <array>

namespace zantic::base {
namespace {

TEST(Transform, DefaultsToIdentity) {
  // A zero tolerance demands exact entries, so neither the default nor its inverse may carry any
  // rounding.
  EXPECT_TRUE(Transform().matrix().isIdentity(0.0));
  EXPECT_TRUE(Transform().inverse().matrix().isIdentity(0.0));
}

TEST(Transform, UnitQuaternionGivesItsRotationAndThePosition) {
  const Eigen::Quaterniond quaternion =
      Eigen::Quaterniond(Eigen::AngleAxisd(1.1, Eigen::Vector3d(0.3, -0.5, 0.8).normalized()));
  const Transform transform(
      {0.1, -0.2, 0.3, quaternion.w(), quaternion.x(), quaternion.y(), quaternion.z()});
  const Eigen::Matrix3d rotation = transform.matrix().topLeftCorner<3, 3>();
  const Eigen::Vector3d translation = transform.matrix().topRightCorner<3, 1>();
  EXPECT_TRUE(rotation.isApprox(quaternion.toRotationMatrix(), 1e-15));
  EXPECT_EQ(translation, Eigen::Vector3d(0.1, -0.2, 0.3));
  EXPECT_EQ(transform.matrix().row(3), Eigen::RowVector4d(0, 0, 0, 1));
}

TEST(Transform, QuaternionIsNotNormalised) {
  struct Case {
    std::array<double, 7> pose;
    Eigen::Matrix3d rotation;
  };
  // The expected blocks follow the quaternion-to-matrix formula with no division by the norm. For
  // w = 0, x = 2 the diagonal is 1, 1 − 2·4 = −7, −7. For w = x = 1 the lower block is −1, −2 over
  // 2, −1. The zero quaternion leaves the identity.
  const Case cases[] = {
      {{0, 0, 0, 2, 0, 0, 0}, Eigen::Matrix3d::Identity()},
      {{0, 0, 0, 0, 2, 0, 0}, Eigen::Vector3d(1, -7, -7).asDiagonal()},
      {{0, 0, 0, 1, 1, 0, 0}, (Eigen::Matrix3d() << 1, 0, 0, 0, -1, -2, 0, 2, -1).finished()},
      {{0, 0, 0, 0, 0, 0, 0}, Eigen::Matrix3d::Identity()},
  };
  for (const Case& c : cases) {
    const Eigen::Matrix3d rotation = Transform(c.pose).matrix().topLeftCorner<3, 3>();
    EXPECT_EQ(rotation, c.rotation);
  }
}

TEST(Transform, InverseIsRigidAndMapsPointsBack) {
  const Eigen::Quaterniond quaternion(
      Eigen::AngleAxisd(-2.3, Eigen::Vector3d(1, 2, 3).normalized()));
  const Transform transform(
      {0.4, 0.5, -0.6, quaternion.w(), quaternion.x(), quaternion.y(), quaternion.z()});
  const Eigen::Vector3d point(0.7, -0.1, 0.25);
  EXPECT_TRUE((transform.inverse() * (transform * point)).isApprox(point, 1e-15));
  EXPECT_TRUE((transform.matrix() * transform.inverse().matrix()).isIdentity(1e-15));
  const Eigen::Vector3d expected =
      quaternion.toRotationMatrix() * point + Eigen::Vector3d(0.4, 0.5, -0.6);
  EXPECT_TRUE((transform * point).isApprox(expected, 1e-15));
}

TEST(Transform, InverseTransposesEvenAnUnnormalisedRotation) {
  const Transform transform({1, 2, 3, 1, 1, 0, 0});
  const Eigen::Matrix3d rotation = transform.matrix().topLeftCorner<3, 3>();
  const Eigen::Matrix4d inverse = transform.inverse().matrix();
  const Eigen::Matrix3d inverseRotation = inverse.topLeftCorner<3, 3>();
  const Eigen::Vector3d inverseTranslation = inverse.topRightCorner<3, 1>();
  // Here R·Rᵀ is diag(1, 5, 5), so the check pins the transpose-and-negate form of inverse()
  // rather than the inverse of matrix().
  EXPECT_EQ(inverseRotation, rotation.transpose());
  EXPECT_EQ(inverseTranslation, -(rotation.transpose() * Eigen::Vector3d(1, 2, 3)));
}

}  // namespace
}  // namespace zantic::base
