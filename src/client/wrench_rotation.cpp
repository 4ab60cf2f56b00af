/*
 * Rotates a six-element wrench from the TCP frame into the world frame. It builds a rotation
 * matrix from the pose's quaternion and applies that matrix separately to the force and the moment
 * halves.
 */
#include "client/wrench_rotation.hpp"

#include <cmath>

namespace zantic::uvo_impl {
namespace {

using Matrix3 = std::array<std::array<double, 3>, 3>;

Matrix3 RotationOf(const std::array<double, 7>& pose) {
  double w = pose[3];
  double x = pose[4];
  double y = pose[5];
  double z = pose[6];
  const double norm_squared = w * w + x * x + y * y + z * z;
  // A zero quaternion skips normalising, and the matrix below then comes out as the identity.
  if (norm_squared > 0.0) {
    const double norm = std::sqrt(norm_squared);
    w /= norm;
    x /= norm;
    y /= norm;
    z /= norm;
  }
  // The unit quaternion becomes a rotation matrix; w=1 with x=y=z=0 yields the identity, which
  // leaves the wrench unchanged.
  return {{
      {1.0 - 2.0 * (y * y + z * z), 2.0 * (x * y - w * z), 2.0 * (x * z + w * y)},
      {2.0 * (x * y + w * z), 1.0 - 2.0 * (x * x + z * z), 2.0 * (y * z - w * x)},
      {2.0 * (x * z - w * y), 2.0 * (y * z + w * x), 1.0 - 2.0 * (x * x + y * y)},
  }};
}

}  // namespace

std::array<double, 6> RotateWrenchToWorld(const std::array<double, 7>& tcp_pose,
                                          const std::array<double, 6>& wrench_in_tcp) {
  const Matrix3 rotation = RotationOf(tcp_pose);
  std::array<double, 6> wrench_in_world{};
  // half is 0 for the force and 3 for the moment, and both go through the same matrix.
  for (std::size_t half = 0; half < 6; half += 3) {
    for (std::size_t row = 0; row < 3; ++row) {
      double sum = 0.0;
      for (std::size_t column = 0; column < 3; ++column) {
        sum += rotation[row][column] * wrench_in_tcp[half + column];
      }
      wrench_in_world[half + row] = sum;
    }
  }
  return wrench_in_world;
}

}  // namespace zantic::uvo_impl
