#pragma once

#include <vector>

namespace zantic::uvo {

/// Joint limits of the robot's safety system, one entry per arm joint,
/// joint 1 first. A vector left empty does not apply (see
/// Safety::current_limits).
struct SafetyLimits {
  /// Lower joint position limits [rad].
  std::vector<double> q_min{};
  /// Upper joint position limits [rad].
  std::vector<double> q_max{};
  /// Joint velocity limits in normal operation [rad/s].
  std::vector<double> dq_max_normal{};
  /// Joint velocity limits in the reduced safety state [rad/s].
  std::vector<double> dq_max_reduced{};
};

}  // namespace zantic::uvo
