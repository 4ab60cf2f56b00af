#include "zantic/sim/joint_motion.hpp"

#include <algorithm>
#include <cmath>

namespace zantic::sim {

JointMotion::JointMotion(std::vector<double> q_min, std::vector<double> q_max)
    : q_min_(std::move(q_min)), q_max_(std::move(q_max)), q_(q_min_.size()), dq_(q_min_.size()) {
  for (std::size_t joint = 0; joint < q_.size(); ++joint) {
    q_[joint] = 0.5 * (std::min(q_min_[joint], q_max_[joint]) + std::max(q_min_[joint], q_max_[joint]));
  }
  q_at_last_step_ = q_;
}

double JointMotion::Clamp(std::size_t joint, double value) const {
  const double low = std::min(q_min_[joint], q_max_[joint]);
  const double high = std::max(q_min_[joint], q_max_[joint]);
  return std::isnan(value) ? q_[joint] : std::clamp(value, low, high);
}

void JointMotion::Follow(const std::vector<double>& positions) {
  if (positions.size() != q_.size()) {
    return;
  }
  travelling_ = false;
  for (std::size_t joint = 0; joint < q_.size(); ++joint) {
    q_[joint] = Clamp(joint, positions[joint]);
  }
}

void JointMotion::TravelTo(const std::vector<double>& positions, const std::vector<double>& max_velocities) {
  if (positions.size() != q_.size() || max_velocities.size() != q_.size()) {
    return;
  }
  target_.resize(q_.size());
  max_velocities_.resize(q_.size());
  for (std::size_t joint = 0; joint < q_.size(); ++joint) {
    target_[joint] = Clamp(joint, positions[joint]);
    const double speed = std::abs(max_velocities[joint]);
    max_velocities_[joint] = std::isfinite(speed) ? speed : 0.0;
  }
  travelling_ = true;
}

void JointMotion::Halt() { travelling_ = false; }

void JointMotion::Step(double dt) {
  if (travelling_) {
    bool arrived = true;
    for (std::size_t joint = 0; joint < q_.size(); ++joint) {
      const double reach = max_velocities_[joint] * dt;
      const double error = target_[joint] - q_[joint];
      q_[joint] += std::clamp(error, -reach, reach);
      arrived = arrived && q_[joint] == target_[joint];
    }
    travelling_ = !arrived;
  }
  for (std::size_t joint = 0; joint < q_.size(); ++joint) {
    dq_[joint] = dt > 0.0 ? (q_[joint] - q_at_last_step_[joint]) / dt : 0.0;
  }
  q_at_last_step_ = q_;
}

}  // namespace zantic::sim
