#pragma once

namespace zantic::uvo {

/// Operational status of the robot, derived from its status words. Commands
/// that move the robot require READY or IN_REDUCED_STATE.
enum class OperationalStatus : int {
  /// "Unknown status": no status known yet.
  UNKNOWN = 0,
  /// "Ready": the robot is operational.
  READY = 1,
  /// "System booting".
  SYSTEM_BOOTING = 2,
  /// "E-Stop not released".
  ESTOP_NOT_RELEASED = 3,
  /// "Not enabled".
  NOT_ENABLED = 4,
  /// "Releasing brakes".
  RELEASING_BRAKES = 5,
  /// "Minor fault occurred".
  MINOR_FAULT = 6,
  /// "Critical fault occurred".
  CRITICAL_FAULT = 7,
  /// "In reduced state": operational at reduced speed.
  IN_REDUCED_STATE = 8,
  /// "In recovery state".
  IN_RECOVERY_STATE = 9,
  /// "In Manual mode".
  IN_MANUAL_MODE = 10,
  /// "In regular Auto mode".
  IN_AUTO_MODE = 11,
};

}  // namespace zantic::uvo
