/*
 * Checks the text readers used for URDF attributes. parseReal accepts one finite decimal number
 * with optional surrounding whitespace and returns nullopt for commas, extra tokens, hex, units,
 * doubled signs, NaN, infinities and overflow. parseVector3 needs exactly three such numbers
 * separated by any whitespace. rpyToRotation turns roll, pitch and yaw into a matrix.
 */
#include "model/rbd/urdf_values.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace zantic::uvo_impl::rbd::parsers {
namespace {

TEST(UrdfValues, ReadsOneFiniteNumber) {
  struct Case {
    std::string text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"0.5", 0.5},
      {" -1.25e-3\t", -1.25e-3},
      {"+2", 2.0},
      {"7", 7.0},
      {"1E2", 100.0},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"0,5", std::nullopt},
      {"1 2", std::nullopt},
      {"abc", std::nullopt},
      {"nan", std::nullopt},
      {"inf", std::nullopt},
      {"-inf", std::nullopt},
      {"1e999", std::nullopt},
      {"0x10", std::nullopt},
      {"1.5kg", std::nullopt},
      {"--1", std::nullopt},
      {"+-1", std::nullopt},
  };
  for (const Case& c : cases) {
    // The brackets in the failure output make leading or trailing whitespace in the case visible.
    EXPECT_EQ(parseReal(c.text), c.value) << "[" << c.text << "]";
  }
}

TEST(UrdfValues, ReadsExactlyThreeNumbers) {
  struct Case {
    std::string text;
    std::optional<Eigen::Vector3d> value;
  };
  const Case cases[] = {
      {"1 2 3", Eigen::Vector3d(1, 2, 3)},
      {"  0.1\n-0.2\t 3e-1 ", Eigen::Vector3d(0.1, -0.2, 0.3)},
      {"1 2", std::nullopt},
      {"1 2 3 4", std::nullopt},
      {"1,2,3", std::nullopt},
      {"1 2 x", std::nullopt},
      {"1 nan 3", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseVector3(c.text), c.value) << "[" << c.text << "]";
  }
}

TEST(UrdfValues, RollPitchYawTurnsAboutFixedAxesInThatOrder) {
  // acos(0) is π/2, so quarter is a quarter turn in radians.
  const double quarter = std::acos(0.0);
  // Roll a quarter turn: y goes to z. Then yaw a quarter turn: x goes to y, and z stays.
  const Eigen::Matrix3d rotation = rpyToRotation({quarter, 0.0, quarter});
  EXPECT_TRUE((rotation * Eigen::Vector3d::UnitX()).isApprox(Eigen::Vector3d::UnitY(), 1e-15));
  EXPECT_TRUE((rotation * Eigen::Vector3d::UnitY()).isApprox(Eigen::Vector3d::UnitZ(), 1e-15));
  EXPECT_TRUE((rotation * Eigen::Vector3d::UnitZ()).isApprox(Eigen::Vector3d::UnitX(), 1e-15));
  // Pitch a quarter turn: z goes to x.
  EXPECT_TRUE((rpyToRotation({0.0, quarter, 0.0}) * Eigen::Vector3d::UnitZ())
                  .isApprox(Eigen::Vector3d::UnitX(), 1e-15));
}

}  // namespace
}  // namespace zantic::uvo_impl::rbd::parsers
