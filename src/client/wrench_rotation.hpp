#pragma once

#include <array>

namespace zantic::uvo_impl {

/// Expresses a wrench given in the TCP frame in the world frame, using the
/// orientation of `tcp_pose` (position x, y, z, then the quaternion w, x, y,
/// z). The quaternion is normalised first; a zero quaternion stands for no
/// rotation. Force (elements 0 to 2) and moment (3 to 5) are rotated; the
/// moment keeps the TCP as its point of reference.
std::array<double, 6> RotateWrenchToWorld(const std::array<double, 7>& tcp_pose,
                                          const std::array<double, 6>& wrench_in_tcp);

}  // namespace zantic::uvo_impl
