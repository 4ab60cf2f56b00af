/*
 * Range checking, margin clamping and limit parsing for the gripper's Enable and command methods.
 */
#include "peripherals/gripper_limits.hpp"

#include <algorithm>
#include <utility>
#include <variant>

namespace zantic::uvo_impl {

bool WithinRange(double value, double lo, double hi) {
  // Example: lo 0, hi 0.1 and value 0.05 give true. With lo 0 and hi 0.00015, every value gives
  // false, because the range is narrower than 0.0002.
  return value >= lo && value <= hi && hi - lo >= 2 * kGripperMargin;
}

double InsideRange(double value, double lo, double hi) {
  return std::min(hi - kGripperMargin, std::max(value, lo + kGripperMargin));
}

bool ReadGripperLimits(const std::map<std::string, uvo::DeviceParamData>& device_params, uvo::GripperParams& params) {
  const std::pair<const char*, double uvo::GripperParams::*> limits[] = {
      {"maxWidth", &uvo::GripperParams::max_width}, {"minWidth", &uvo::GripperParams::min_width},
      {"maxForce", &uvo::GripperParams::max_force}, {"minForce", &uvo::GripperParams::min_force},
      {"maxVel", &uvo::GripperParams::max_vel},     {"minVel", &uvo::GripperParams::min_vel},
  };
  // The member-pointer table fills each field from its key, so adding a limit needs only one more
  // row.
  for (const auto& [key, field] : limits) {
    const auto found = device_params.find(key);
    if (found == device_params.end() || !std::holds_alternative<double>(found->second)) {
      return false;
    }
    params.*field = std::get<double>(found->second);
  }
  return true;
}

}  // namespace zantic::uvo_impl
