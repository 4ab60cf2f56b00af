/*
 * Supplies the pieces of the joint torque sensor calibration: the default posture per model
 * family, the MoveJ target built from a caller's posture or the default one, the reading of the
 * primitive's reached-target state, and the final save request. Postures come in as radians and
 * leave as degrees in a JPos. A caller's posture lists external axes ahead of arm joints. Failures
 * throw with the CalibrateJointTorqueSensors tag, except a missing default posture, which uses the
 * Maintenance tag.
 */
#include "peripherals/torque_sensor_calibration.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <variant>

#include "client/robot_service_commands.hpp"
#include "robot/argument_checks.hpp"
#include "robot/request_errors.hpp"

namespace zantic::uvo_impl {
namespace {

constexpr std::string_view kScope = "Maintenance::CalibrateJointTorqueSensors";
constexpr double kPi = 3.141592653589793;

// Writes `count` values of `posture` from `first` on, in degrees, into `out`.
template <std::size_t N>
void IntoDegrees(const std::vector<double>& posture, std::size_t first, std::size_t count, std::array<double, N>& out) {
  for (std::size_t i = 0; i < count; ++i) {
    out[i] = posture[first + i] / kPi * 180.0;
  }
}

// The checks of a caller's posture: its size, the robot's joint counts, then
// every entry within its joint's limits.
void CheckPosture(const std::vector<double>& posture, const uvo::RobotInfo& info) {
  // The target arrays hold at most q_m.size() arm entries and q_e.size() external entries. A robot
  // with more would overflow IntoDegrees, so it is rejected as a size mismatch.
  const bool fits_target = info.DoF_m <= uvo::JPos{}.q_m.size() && info.DoF_e <= uvo::JPos{}.q_e.size();
  if (posture.size() != info.DoF || !fits_target) {
    ThrowDoFSizeMismatch(kScope, "cali_posture");
  }
  for (std::size_t i = 0; i < posture.size(); ++i) {
    // The index tests guard limit vectors that are shorter than the posture: an entry without a
    // limit counts as outside the range. The negated form also rejects NaN.
    if (!(i < info.q_min.size() && i < info.q_max.size() && posture[i] >= info.q_min[i] &&
          posture[i] <= info.q_max[i])) {
      ThrowValueOutsideRange(kScope, "cali_posture");
    }
  }
}

}  // namespace

std::vector<double> DefaultCalibrationPosture(RobotModel model) {
  switch (FamilyOf(model)) {
    case ModelFamily::VARNO4:
    case ModelFamily::VARNO10:
      // Radians; only joint 6 is away from zero.
      return {0, 0, 0, 0, 0, 0.34777, 0};
    case ModelFamily::DAWNREACH:
      return {0, 0, 0};
    case ModelFamily::BRISORA:
      return {0, 0, 0, 0, 0, 0, 0};
    case ModelFamily::NONE:
      break;
  }
  throw std::logic_error(Tagged("Maintenance", std::string("Default calibration posture of robot model [")
                                                   .append(RobotModelName(model))
                                                   .append("] is not specified")));
}

uvo::JPos CalibrationTarget(const std::vector<double>& cali_posture, const std::vector<double>& default_posture,
                            const uvo::RobotInfo& info) {
  uvo::JPos target{};
  // The default posture is not checked against `info` and fills only q_m, leaving q_e at zero.
  // std::min cuts a default longer than q_m.
  if (cali_posture.empty()) {
    IntoDegrees(default_posture, 0, std::min(default_posture.size(), target.q_m.size()), target.q_m);
    return target;
  }
  CheckPosture(cali_posture, info);
  // External axes come first. For example, DoF_e 1 and DoF_m 7 put posture[0] into q_e[0] and
  // posture[1..7] into q_m[0..6].
  IntoDegrees(cali_posture, 0, info.DoF_e, target.q_e);
  IntoDegrees(cali_posture, info.DoF_e, info.DoF_m, target.q_m);
  return target;
}

bool ReachedTarget(const std::map<std::string, uvo::ParamValue>& states) {
  // A missing entry means "not reached yet", not an error.
  const auto entry = states.find(std::string(kReachedTargetState));
  if (entry == states.end()) {
    return false;
  }
  // Only the int alternative of the variant counts; any other alternative is reported as corrupted
  // data.
  const int* reached = std::get_if<int>(&entry->second);
  if (reached == nullptr) {
    throw std::runtime_error(Tagged(kScope, "Received corrupted data for [reachedTarget]"));
  }
  return *reached != 0;
}

void SaveTorqueSensorCalibration(OperationsRPC& rpc) {
  // Only the first member of the reply pair decides success.
  if (!rpc.SendRequest(robot_command::kCalibrateJointTorqueSensors, {}, {}, {}, {}).first) {
    throw std::runtime_error(Tagged(kScope, "Failed to save the calibration result"));
  }
}

}  // namespace zantic::uvo_impl
