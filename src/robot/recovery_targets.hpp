#pragma once

#include <chrono>
#include <vector>

#include "msgs/uvo_msgs/msg/MotionCommands.hpp"
#include "zantic/uvo/data.hpp"

namespace zantic::uvo_impl {

// Distance [rad] inside a limit to which the automatic recovery brings a
// joint that has left it, and the speed [rad/s] and acceleration [rad/s^2]
// it may use.
inline constexpr double kRecoveryMargin = 0.18;
inline constexpr double kRecoveryMaxVelocity = 0.18;
inline constexpr double kRecoveryMaxAcceleration = 0.5;
// Time allowed beyond the motion itself for the robot to start and settle.
inline constexpr std::chrono::seconds kRecoveryTimeMargin{3};

// Whether `q` and the limits of `info` each hold one value per joint (`DoF`).
bool CoversEveryJoint(const std::vector<double>& q, const uvo::RobotInfo& info);

// The recovery target of each joint: a joint above its upper limit goes to
// the limit minus kRecoveryMargin, one below its lower limit to the limit
// plus kRecoveryMargin, any other stays where it is. The three vectors have
// the same size.
std::vector<double> RecoveryTargets(const std::vector<double>& q, const std::vector<double>& q_min,
                                    const std::vector<double>& q_max);

// Whether every position of `q` lies within [q_min, q_max] of `info`, limits
// included (CoversEveryJoint must hold). A NaN position lies outside.
bool WithinLimits(const std::vector<double>& q, const uvo::RobotInfo& info);

// How long the automatic recovery of a robot at `q` may take
// (CoversEveryJoint must hold): the largest distance to a recovery target at
// kRecoveryMaxVelocity, the time to reach that speed and to stop again at
// kRecoveryMaxAcceleration, and kRecoveryTimeMargin.
std::chrono::milliseconds RecoveryTimeLimit(const std::vector<double>& q, const uvo::RobotInfo& info);

// The joint command of the automatic recovery for a robot at `q`
// (CoversEveryJoint must hold, and RunAutoRecovery has refused positions that
// are not finite): the targets, zero velocities and accelerations, the
// recovery limits; the torques stay unset. A target that is no finite float
// (from a NaN position) throws std::invalid_argument
// "[zantic::uvo::Robot::RunAutoRecovery] Input parameter [q] contains value
// outside the valid range".
uvo_msgs::msg::JointCmd RecoveryCommand(const std::vector<double>& q, const uvo::RobotInfo& info);

}  // namespace zantic::uvo_impl
