#pragma once

#include <string>

namespace zantic::uvo {

/// Limits of the enabled gripper, as it reports them among its device
/// parameters, in the gripper's own units; all zero with an empty name while
/// no gripper is enabled.
struct GripperParams {
  /// Device name of the gripper.
  std::string name;
  /// Smallest finger width (device parameter "minWidth").
  double min_width{};
  /// Largest finger width ("maxWidth").
  double max_width{};
  /// Smallest finger velocity ("minVel").
  double min_vel{};
  /// Largest finger velocity ("maxVel").
  double max_vel{};
  /// Smallest grasping force ("minForce").
  double min_force{};
  /// Largest grasping force ("maxForce").
  double max_force{};
};

}  // namespace zantic::uvo
