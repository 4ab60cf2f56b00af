/*
 * Validates SimOptions and fills every per-joint limit list that was left empty with a default.
 * CompleteOptions works on its own copy and returns it, throwing std::invalid_argument at the
 * first rule that fails.
 */
#include "zantic/sim/sim_options.hpp"

#include <stdexcept>

namespace zantic::sim {
namespace {

// An empty list becomes `joints` copies of `fill`, a list of the right length is kept as given,
// and any other length throws; with 7 joints and an empty q_min, q_min becomes seven entries of
// -kDefaultJointPositionLimit.
void CompleteLimits(std::vector<double>& limits, double fill, std::size_t joints, const char* name) {
  if (limits.empty()) {
    limits.assign(joints, fill);
    return;
  }
  if (limits.size() != joints) {
    throw std::invalid_argument(std::string("option ") + name + " needs one value per joint (" +
                                std::to_string(joints) + ")");
  }
}

}  // namespace

SimOptions CompleteOptions(SimOptions options) {
  if (options.serial_number.empty()) {
    throw std::invalid_argument("option serial_number is empty");
  }
  // The total from dof() must lie between 1 and 100, with at least one arm joint and no negative
  // axis count.
  if (options.arm_joints < 1 || options.external_axes < 0 || options.dof() > 100) {
    throw std::invalid_argument("options arm_joints and external_axes must give 1 to 100 joints");
  }
  if (options.phantom_external_axes < 0) {
    throw std::invalid_argument("option phantom_external_axes is negative");
  }
  if (options.realtime_states_period.count() <= 0 || options.stream_period.count() <= 0) {
    throw std::invalid_argument("publishing periods must be positive");
  }
  // Each limit list needs one entry per joint counted by dof().
  const auto joints = static_cast<std::size_t>(options.dof());
  CompleteLimits(options.q_min, -kDefaultJointPositionLimit, joints, "q_min");
  CompleteLimits(options.q_max, kDefaultJointPositionLimit, joints, "q_max");
  CompleteLimits(options.dq_max, kDefaultJointVelocityLimit, joints, "dq_max");
  CompleteLimits(options.tau_max, kDefaultJointTorqueLimit, joints, "tau_max");
  return options;
}

}  // namespace zantic::sim
