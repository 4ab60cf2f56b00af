#pragma once

#include <vector>

#include "zantic/uvo/mode.hpp"

namespace zantic::uvo_impl {

// Motor-side joint speed [rad/s] up to which a joint counts as standing still.
inline constexpr double kStoppedVelocityThreshold = 0.017;

// Whether every motor-side joint velocity is within kStoppedVelocityThreshold
// in magnitude. No velocities (no sample yet) count as stopped; a NaN velocity
// does not.
bool MotorsStopped(const std::vector<double>& dtheta);

// The control mode that a mode number reported by the robot stands for: the
// number itself from 0 to 12 (12 is the internal auto-recovery mode, outside
// the public enumerators), UNKNOWN for any other number.
uvo::Mode ModeFromNumber(int number);

}  // namespace zantic::uvo_impl
