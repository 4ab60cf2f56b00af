/*
 * Tests RotateWrenchToWorld, which turns a wrench's force and moment from the TCP frame into the
 * world frame. It uses the quaternion in pose elements 3 to 6 as w, x, y, z. The quaternion is
 * normalised first, and an all-zero one leaves the wrench unturned.
 */
#include "client/wrench_rotation.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace zantic::uvo_impl {
namespace {

using Pose = std::array<double, 7>;
using Wrench = std::array<double, 6>;

constexpr Wrench kWrench{1.0, 2.0, 3.0, 4.0, 5.0, 6.0};

// The position is non-zero, so each case also shows that it does not affect the result.
Pose WithQuaternion(double w, double x, double y, double z) { return {0.3, -0.2, 0.9, w, x, y, z}; }

TEST(RotateWrenchToWorld, RotatesForceAndMomentByTheTcpOrientation) {
  const double h = std::sqrt(0.5);
  struct Case {
    const char* name;
    Pose pose;
    Wrench expected;
  };
  const Case cases[] = {
      {"identity", WithQuaternion(1, 0, 0, 0), kWrench},
      {"scaled identity is normalised", WithQuaternion(2, 0, 0, 0), kWrench},
      {"zero quaternion is no rotation", WithQuaternion(0, 0, 0, 0), kWrench},
      {"half turn about z", WithQuaternion(0, 0, 0, 1), {-1, -2, 3, -4, -5, 6}},
      {"half turn about x", WithQuaternion(0, 1, 0, 0), {1, -2, -3, 4, -5, -6}},
      {"quarter turn about z", WithQuaternion(h, 0, 0, h), {-2, 1, 3, -5, 4, 6}},
      {"quarter turn about y, unnormalised", WithQuaternion(3, 0, 3, 0), {3, 2, -1, 6, 5, -4}},
  };
  for (const auto& c : cases) {
    const Wrench world = RotateWrenchToWorld(c.pose, kWrench);
    for (std::size_t i = 0; i < world.size(); ++i) {
      // A tolerance is needed because h and the normalisation are not exact in floating point.
      EXPECT_NEAR(world[i], c.expected[i], 1e-12) << c.name << ", element " << i;
    }
  }
}

}  // namespace
}  // namespace zantic::uvo_impl
