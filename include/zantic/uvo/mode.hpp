#pragma once

namespace zantic::uvo {

/// Control mode of the robot. The number of each mode is the one the robot
/// uses. The library offers no printer for it: write it as its number
/// (`static_cast<int>(mode)`); the enumerators' names are the modes' names.
enum class Mode : int {
  /// No mode known yet, or a mode number the library does not know.
  UNKNOWN = 0,
  /// Idle: the robot executes no command.
  IDLE = 1,
  /// Real-time joint torque control, streamed by the user's program.
  RT_JOINT_TORQUE = 2,
  /// Real-time joint impedance control, streamed by the user's program.
  RT_JOINT_IMPEDANCE = 3,
  /// Non-real-time joint impedance control, one target at a time.
  NRT_JOINT_IMPEDANCE = 4,
  /// Real-time joint position control, streamed by the user's program.
  RT_JOINT_POSITION = 5,
  /// Non-real-time joint position control, one target at a time.
  NRT_JOINT_POSITION = 6,
  /// Execution of plans stored on the robot.
  NRT_PLAN_EXECUTION = 7,
  /// Execution of motion primitives.
  NRT_PRIMITIVE_EXECUTION = 8,
  /// Real-time Cartesian motion and force control, streamed by the user's program.
  RT_CARTESIAN_MOTION_FORCE = 9,
  /// Non-real-time Cartesian motion and force control, one target at a time.
  NRT_CARTESIAN_MOTION_FORCE = 10,
  /// Execution of super primitives.
  NRT_SUPER_PRIMITIVE = 11,
};

}  // namespace zantic::uvo
