#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "zantic/sim/sim_state.hpp"

namespace zantic::sim {

/// The robot's answer to a reachability request.
struct Reach {
  bool reachable = false;
  /// Joint positions, one per joint (external axes first, kept from the seed).
  std::vector<double> positions;
};

/// Searches, from `seed` (one position per joint), joint positions at which
/// the active tool's TCP of the arm that `state` serves as its description
/// reaches `pose` (x, y, z, qw, qx, qy, qz in the base frame): damped least
/// squares on the arm's own kinematics, within the joint limits. Unreachable
/// poses yield the closest positions found. Nothing when the description
/// cannot be read or does not have the arm's joint count.
std::optional<Reach> ReachPose(const SimState& state, const std::array<double, 7>& pose,
                               const std::vector<double>& seed);

/// The eight reals of the configuration score at the arm's current
/// positions: two zeros, then the singular values of the flange Jacobian's
/// linear rows (m/rad, largest first), then those of its angular rows.
/// Nothing when the description cannot be read or does not have the arm's
/// joint count.
std::optional<std::array<float, 8>> ConfigurationMeasures(const SimState& state);

}  // namespace zantic::sim
