#include "zantic/sim/primitive_motion.hpp"

#include <cmath>
#include <sstream>

#include "zantic/sim/sim_state.hpp"

namespace zantic::sim {
namespace {

constexpr int kArmSlots = 7;
constexpr int kExternalSlots = 6;
constexpr double kPi = 3.141592653589793;

}  // namespace

std::optional<std::vector<double>> MoveJTarget(const std::string& call, int external_axes, int arm_joints) {
  const std::string head = "MoveJ(";
  const std::string key = "target = ";
  if (call.rfind(head, 0) != 0 || external_axes > kExternalSlots || arm_joints > kArmSlots) {
    return std::nullopt;
  }
  const std::size_t start = call.find(key, head.size());
  if (start == std::string::npos) {
    return std::nullopt;
  }
  const std::size_t end = call.find_first_of(",)", start);
  std::istringstream numbers(call.substr(start + key.size(), end - start - key.size()));
  std::vector<double> degrees;
  for (double value = 0.0; numbers >> value;) {
    degrees.push_back(value);
  }
  if (!numbers.eof() || degrees.size() != kArmSlots + kExternalSlots) {
    return std::nullopt;
  }
  std::vector<double> target;
  for (int axis = 0; axis < external_axes; ++axis) {
    target.push_back(degrees[kArmSlots + axis] / 180.0 * kPi);
  }
  for (int joint = 0; joint < arm_joints; ++joint) {
    target.push_back(degrees[joint] / 180.0 * kPi);
  }
  return target;
}

void StartPrimitiveMotion(SimState& state, const std::string& call, std::chrono::milliseconds duration) {
  const SimOptions& options = state.options();
  const auto target = MoveJTarget(call, options.external_axes, options.arm_joints);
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
    speeds[joint] = std::abs((*target)[joint] - now[joint]) / seconds;
  }
  state.joints.TravelTo(*target, speeds);
}

}  // namespace zantic::sim
