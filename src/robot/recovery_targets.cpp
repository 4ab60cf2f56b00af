#include "robot/recovery_targets.hpp"

#include "robot/command_conversion.hpp"

namespace zantic::uvo_impl {

bool CoversEveryJoint(const std::vector<double>& q, const uvo::RobotInfo& info) {
  return q.size() == info.DoF && info.q_min.size() == info.DoF && info.q_max.size() == info.DoF;
}

std::vector<double> RecoveryTargets(const std::vector<double>& q, const std::vector<double>& q_min,
                                    const std::vector<double>& q_max) {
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

uvo_msgs::msg::JointCmd RecoveryCommand(const std::vector<double>& q, const uvo::RobotInfo& info) {
  uvo_msgs::msg::JointCmd cmd;
  AssignFloats(cmd.positions(), RecoveryTargets(q, info.q_min, info.q_max));
  cmd.velocities().assign(info.DoF, 0.0F);
  cmd.accelerations().assign(info.DoF, 0.0F);
  cmd.max_vel().assign(info.DoF, static_cast<float>(kRecoveryMaxVelocity));
  cmd.max_acc().assign(info.DoF, static_cast<float>(kRecoveryMaxAcceleration));
  return cmd;
}

}  // namespace zantic::uvo_impl
