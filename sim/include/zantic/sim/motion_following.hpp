#pragma once

#include "msgs/uvo_msgs/msg/MotionCommands.hpp"
#include "zantic/sim/sim_state.hpp"

namespace zantic::sim {

/// Acts on one motion command as the robot does: only a command stamped with
/// the current control mode and with one value per joint in each joint list
/// counts. Real-time joint torques (mode 2) drive the joints; real-time joint
/// positions (modes 3 and 5) are taken at once; non-real-time joint targets
/// (modes 4, 6 and the automatic recovery 12) are approached at the commanded
/// maximum velocities; the Cartesian modes (9, 10, 11) move the TCP to the
/// commanded pose (the last waypoint's for a multi-waypoint command). A robot
/// built not to follow its motion commands takes none. Returns whether the
/// command was taken.
bool FollowMotionCommand(SimState& state, const uvo_msgs::msg::MotionCommands& command);

}  // namespace zantic::sim
