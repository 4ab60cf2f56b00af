/*
 * Reads two facts from the robot's reported state: whether all motor velocities are at rest, and
 * which mode a reported number names.
 */
#include "robot/motion_state.hpp"

#include <algorithm>
#include <cmath>

#include "robot/name_tables.hpp"

namespace zantic::uvo_impl {

bool MotorsStopped(const std::vector<double>& dtheta) {
  return std::ranges::all_of(dtheta, [](double v) { return std::abs(v) <= kStoppedVelocityThreshold; });
}

uvo::Mode ModeFromNumber(int number) {
  if (number < 0 || number >= static_cast<int>(kModeNames.size())) {
    return uvo::Mode::UNKNOWN;
  }
  return static_cast<uvo::Mode>(number);
}

}  // namespace zantic::uvo_impl
