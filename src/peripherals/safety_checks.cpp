/*
 * Checks the safety setters' arguments before anything is converted or sent. Each check first
 * compares vector sizes with the arm's joint count. It then walks every entry against per-joint
 * bounds drawn from the model's default limits, and throws std::invalid_argument tagged with the
 * setter's scope at the first failure.
 */
#include "peripherals/safety_checks.hpp"

#include <stdexcept>
#include <string>
#include <string_view>

#include "robot/argument_checks.hpp"
#include "robot/command_conversion.hpp"
#include "robot/request_errors.hpp"

namespace zantic::uvo_impl {
namespace {

// Floor of every velocity limit, the same for each joint.
constexpr double kMinVelocityLimit = 0.872665;

// Every entry i of `values` within [low[i], high[i]], bounds included; NaN fails.
void RequireWithin(const std::vector<double>& values, const std::vector<double>& low, const std::vector<double>& high,
                   std::string_view scope, std::string_view name) {
  // The loop runs over `values` only, so `low` and `high` must hold at least as many entries. Here
  // the sizes match arm_joints, and DefaultSafetyLimits refuses tables shorter than the arm.
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The test is written as a negated conjunction, so NaN, for which both comparisons are false,
    // lands in the throw.
    if (!(values[i] >= low[i] && values[i] <= high[i])) {
      ThrowValueOutsideRange(scope, name);
    }
  }
}

}  // namespace

void CheckJointPositionLimits(const std::vector<double>& min_positions, const std::vector<double>& max_positions,
                              const uvo::SafetyLimits& defaults, std::size_t arm_joints) {
  constexpr std::string_view kScope = "Safety::SetJointPositionLimits";
  RequireDoFSize(min_positions.size(), arm_joints, kScope, "min_positions");
  // Compared with min_positions' size, which the line before has already tied to arm_joints.
  RequireDoFSize(max_positions.size(), min_positions.size(), kScope, "max_positions");
  RequireWithin(min_positions, defaults.q_min, defaults.q_max, kScope, "min_positions");
  RequireWithin(max_positions, defaults.q_min, defaults.q_max, kScope, "max_positions");
}

void CheckJointVelocityLimits(const std::vector<double>& max_velocities, const uvo::SafetyLimits& defaults,
                              std::size_t arm_joints, std::string_view scope) {
  RequireDoFSize(max_velocities.size(), arm_joints, scope, "max_velocities");
  // Repeats the floor once per entry so that RequireWithin, which takes per-joint bounds, can
  // serve as it is.
  const std::vector<double> lowest(max_velocities.size(), kMinVelocityLimit);
  RequireWithin(max_velocities, lowest, defaults.dq_max_normal, scope, "max_velocities");
}

void CheckTorqueRegulator(double limiting_factor, unsigned int error_threshold) {
  constexpr std::string_view kScope = "Safety::SetJointOutputTorqueRegulator";
  if (!PositiveAsFloat(limiting_factor)) {
    throw std::invalid_argument(Tagged(kScope, "Input parameter [limiting_factor] is not positive"));
  }
  // Zero is rejected here, and FitsInt32 rejects values above the int32 maximum, so the later
  // static_cast can't turn negative.
  if (error_threshold == 0 || !FitsInt32(error_threshold)) {
    throw std::invalid_argument(Tagged(kScope, "Input parameter [error_threshold] is not positive"));
  }
}

}  // namespace zantic::uvo_impl
