/*
 * Works out the automatic recovery of joints that have left their limits: a target per joint, a
 * time limit for the motion and the joint command that carries it. RecoveryTargets is the common
 * base, and both RecoveryTimeLimit and RecoveryCommand call it. The limit checks and
 * RecoveryCommand index `info.q_min` and `info.q_max` by joint, so CoversEveryJoint has to hold
 * before any of them is called.
 */
#include "robot/recovery_targets.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "robot/command_conversion.hpp"

namespace zantic::uvo_impl {
namespace {

// Bounds the motion time that a position far outside the limits (up to the
// largest float, from a faulty robot) would give; no recovery motion of an
// arm lasts that long.
constexpr double kLongestRecoveryMotionS = 3600.0;

// Float forms of the recovery limits, fixed once at compile time and written into every joint's
// max_vel and max_acc.
constexpr float kWireRecoveryMaxVelocity = WireFloatConstant(kRecoveryMaxVelocity);
constexpr float kWireRecoveryMaxAcceleration = WireFloatConstant(kRecoveryMaxAcceleration);

}  // namespace

bool CoversEveryJoint(const std::vector<double>& q, const uvo::RobotInfo& info) {
  return q.size() == info.DoF && info.q_min.size() == info.DoF && info.q_max.size() == info.DoF;
}

std::vector<double> RecoveryTargets(const std::vector<double>& q, const std::vector<double>& q_min,
                                    const std::vector<double>& q_max) {
  // Starts from a copy of `q`, so joints inside their limits keep their positions. For example, q
  // = 3.0 with q_max = 2.8 gives 2.62. A NaN position fails both comparisons and stays NaN.
  std::vector<double> targets = q;
  for (std::size_t joint = 0; joint < q.size(); ++joint) {
    if (q[joint] > q_max[joint]) {
      targets[joint] = q_max[joint] - kRecoveryMargin;
    } else if (q[joint] < q_min[joint]) {
      targets[joint] = q_min[joint] + kRecoveryMargin;
    }
  }
  return targets;
}

bool WithinLimits(const std::vector<double>& q, const uvo::RobotInfo& info) {
  for (std::size_t joint = 0; joint < q.size(); ++joint) {
    // Stops at the first joint outside its limits.
    if (!Within(q[joint], info.q_min[joint], info.q_max[joint])) {
      return false;
    }
  }
  return true;
}

std::chrono::milliseconds RecoveryTimeLimit(const std::vector<double>& q, const uvo::RobotInfo& info) {
  const std::vector<double> targets = RecoveryTargets(q, info.q_min, info.q_max);
  // Only the joint with the farthest target sets the time, since all joints move at once.
  double distance = 0.0;
  for (std::size_t joint = 0; joint < q.size(); ++joint) {
    distance = std::max(distance, std::abs(targets[joint] - q[joint]));
  }
  // For example, a largest distance of 0.36 rad gives 0.36 / 0.18 = 2 s plus 0.18 / 0.5 = 0.36 s,
  // so 2.36 s. That becomes 2360 ms, plus the 3 s margin, for 5360 ms in total. The cap keeps huge
  // distances from giving an unbounded duration.
  const double motion_s = std::min(distance / kRecoveryMaxVelocity + kRecoveryMaxVelocity / kRecoveryMaxAcceleration,
                                   kLongestRecoveryMotionS);
  return std::chrono::ceil<std::chrono::milliseconds>(std::chrono::duration<double>(motion_s)) + kRecoveryTimeMargin;
}

uvo_msgs::msg::JointCmd RecoveryCommand(const std::vector<double>& q, const uvo::RobotInfo& info) {
  constexpr std::string_view kScope = "Robot::RunAutoRecovery";
  uvo_msgs::msg::JointCmd cmd;
  // The targets are converted to floats here, and this is where a target that is not a finite
  // float throws.
  AssignWireFloats(cmd.positions(), RecoveryTargets(q, info.q_min, info.q_max), kScope, "q");
  // Each of these vectors holds one entry per joint (DoF).
  cmd.velocities().assign(info.DoF, 0.0F);
  cmd.accelerations().assign(info.DoF, 0.0F);
  cmd.max_vel().assign(info.DoF, kWireRecoveryMaxVelocity);
  cmd.max_acc().assign(info.DoF, kWireRecoveryMaxAcceleration);
  return cmd;
}

}  // namespace zantic::uvo_impl
