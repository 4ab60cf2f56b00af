#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "zantic/uvo/safety_limits.hpp"

namespace zantic::uvo_impl {

// The argument checks of Safety's setters, in their order, against the
// model's `defaults` (radians) and the arm's joint count `arm_joints`. Each
// throws std::invalid_argument with the setter's tag; a NaN value fails
// every range check.

// SetJointPositionLimits: the sizes of `min_positions` (against
// `arm_joints`) and `max_positions` (against `min_positions`), then every
// entry of each within the default [q_min, q_max] of its joint.
void CheckJointPositionLimits(const std::vector<double>& min_positions, const std::vector<double>& max_positions,
                              const uvo::SafetyLimits& defaults, std::size_t arm_joints);

// SetJointVelocityNormalLimits and SetJointVelocityReducedLimits (`scope`):
// the size, then every entry from 0.872665 rad/s up to the default
// `dq_max_normal` of its joint.
void CheckJointVelocityLimits(const std::vector<double>& max_velocities, const uvo::SafetyLimits& defaults,
                              std::size_t arm_joints, std::string_view scope);

// SetJointOutputTorqueRegulator: `limiting_factor` positive and finite as
// the 32-bit float it is sent as, then `error_threshold` neither 0 nor
// beyond the signed 32-bit integer it is sent as (where it would arrive
// negative); each fails with its "is not positive" message.
void CheckTorqueRegulator(double limiting_factor, unsigned int error_threshold);

}  // namespace zantic::uvo_impl
