#pragma once

#include <array>
#include <vector>

#include "zantic/uvo/robot.hpp"

// Arguments of the motion commands of a 7-joint arm that every check accepts.
namespace zantic::test {

inline const std::vector<double> kPositions{0.1, -0.2, 0.3, -0.4, 0.5, -0.6, 0.7};
inline const std::vector<double> kLimits(7, 0.5);
inline const std::array<double, 7> kPose{0.4, 0.1, 0.3, 0.0, 1.0, 0.0, 0.0};
inline const std::array<double, 6> kWrench{1, 2, 3, 0.1, 0.2, 0.3};
inline const std::array<double, 6> kTwist{0.01, 0.02, 0.03, 0.1, 0.2, 0.3};

/// A waypoint at `x` of `duration` seconds, with kWrench, kTwist and the
/// limits 0.1, 0.2, 0.3 and 0.4.
inline uvo::NrtCartesianCmd Waypoint(double x, double duration) {
  uvo::NrtCartesianCmd waypoint;
  waypoint.pose = {x, 0.0, 0.3, 1.0, 0.0, 0.0, 0.0};
  waypoint.wrench = kWrench;
  waypoint.velocity = kTwist;
  waypoint.max_linear_vel = 0.1;
  waypoint.max_angular_vel = 0.2;
  waypoint.max_linear_acc = 0.3;
  waypoint.max_angular_acc = 0.4;
  waypoint.duration = duration;
  return waypoint;
}

}  // namespace zantic::test
