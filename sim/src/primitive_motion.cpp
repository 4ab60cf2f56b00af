/*
 * Turns a primitive call into joint motion. The home primitive targets zero on every joint, and
 * MoveJ targets the joint angles its call gives in degrees. The motion is a travel whose per-joint
 * speeds make every joint arrive together after the given duration, or an immediate jump when the
 * duration is not positive.
 */
#include "zantic/sim/primitive_motion.hpp"

#include <cmath>

#include "zantic/sim/primitive_catalog.hpp"
#include "zantic/sim/sim_state.hpp"

namespace zantic::sim {
namespace {

constexpr int kArmSlots = 7;
constexpr int kExternalSlots = 6;
constexpr double kPi = 3.141592653589793;

}  // namespace

// The target text lists 7 arm values, then 6 external values. The result puts the external axes
// first and then the arm joints, converted to radians. With 1 external axis and 7 arm joints it is
// value 7 followed by values 0 to 6, and 90 degrees becomes pi/2.
std::optional<std::vector<double>> MoveJTarget(const std::string& call, int external_axes, int arm_joints) {
  const std::optional<PrimitiveCall> parsed = ParsePrimitiveCall(call);
  if (!parsed || parsed->name != "MoveJ" || external_axes > kExternalSlots || arm_joints > kArmSlots) {
    return std::nullopt;
  }
  const auto value = parsed->params.find("target");
  const auto degrees = value == parsed->params.end() ? std::nullopt : NumbersOf(value->second);
  if (!degrees || degrees->size() != kArmSlots + kExternalSlots) {
    return std::nullopt;
  }
  std::vector<double> target;
  for (int axis = 0; axis < external_axes; ++axis) {
    target.push_back((*degrees)[kArmSlots + axis] / 180.0 * kPi);
  }
  for (int joint = 0; joint < arm_joints; ++joint) {
    target.push_back((*degrees)[joint] / 180.0 * kPi);
  }
  return target;
}

void StartPrimitiveMotion(SimState& state, const std::string& call, std::chrono::milliseconds duration) {
  const SimOptions& options = state.options();
  // A call that does not parse gives an empty name, so it falls to the MoveJ path, which then
  // yields no target.
  const bool home = ParsePrimitiveCall(call).value_or(PrimitiveCall{}).name == kHomePrimitive;
  const auto target = home ? std::vector<double>(options.q_min.size(), 0.0)
                           : MoveJTarget(call, options.external_axes, options.arm_joints);
  if (!target) {
    return;
  }
  const double seconds = std::chrono::duration<double>(duration).count();
  if (seconds <= 0.0) {
    state.joints.Follow(*target);
    return;
  }
  const std::vector<double>& now = state.joints.positions();
  std::vector<double> speeds(target->size());
  for (std::size_t joint = 0; joint < speeds.size(); ++joint) {
    // Speed is distance over duration, so all joints finish together: 1 rad over 2 s gives 0.5
    // rad/s. A joint already at its target gets speed 0.
    speeds[joint] = std::abs((*target)[joint] - now[joint]) / seconds;
  }
  state.joints.TravelTo(*target, speeds);
}

}  // namespace zantic::sim
