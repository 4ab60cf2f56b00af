#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace zantic::sim {

class SimState;

/// The joint positions [rad] that the primitive call `call` asks for, in the
/// robot's joint order (external axes first), or nothing when the call is
/// not a MoveJ with a target of 13 numbers. The target is a joint position
/// written as the 7 arm joints, then the 6 external axes, in degrees; the
/// entries beyond the robot's joint counts are ignored.
std::optional<std::vector<double>> MoveJTarget(const std::string& call, int external_axes, int arm_joints);

/// Lets the joints carry out the primitive `call` that has just started: a
/// MoveJ travels to its target, and Home to the home posture (every joint at
/// 0 rad, within its limits), so that every joint arrives as the primitive
/// ends (`duration` after its start), when it reports "reachedTarget = 1".
/// Other primitives do not move the joints.
void StartPrimitiveMotion(SimState& state, const std::string& call, std::chrono::milliseconds duration);

}  // namespace zantic::sim
