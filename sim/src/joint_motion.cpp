/*
 * Simulates the joint positions of an arm under one motion mode at a time. Commands such as
 * Follow, TravelTo, Push, Coast and Place set the mode and its inputs, and each one ignores a list
 * whose size differs from the joint count. Step(dt) then advances q_ for the current mode. It
 * applies the optional keep-moving swing on top, and derives the reported velocity dq_ from how
 * far q_ moved since the previous Step. Two velocities are kept: v_ drives torque and coast
 * integration, while dq_ is measured from positions, and Coast hands dq_ over to v_.
 */
#include "zantic/sim/joint_motion.hpp"

#include <algorithm>
#include <cmath>

namespace zantic::sim {
namespace {

// Speed [rad/s] below which a coasting joint counts as at rest.
constexpr double kCoastRestSpeed = 1e-4;

}  // namespace

// Each joint starts midway between its two limits, in whichever order they are given; limits -1
// and 3 give 1. q_max must have at least as many entries as q_min, since it is indexed per joint
// of q_min.
JointMotion::JointMotion(std::vector<double> q_min, std::vector<double> q_max)
    : q_min_(std::move(q_min)), q_max_(std::move(q_max)), q_(q_min_.size()), dq_(q_min_.size()), v_(q_min_.size()) {
  for (std::size_t joint = 0; joint < q_.size(); ++joint) {
    q_[joint] = 0.5 * (std::min(q_min_[joint], q_max_[joint]) + std::max(q_min_[joint], q_max_[joint]));
  }
  // Seeding the last-step positions makes the first Step report zero velocity unless something
  // moved.
  q_at_last_step_ = q_;
}

// Limits may be given in either order. A NaN target keeps the current position, because std::clamp
// would pass NaN through unchanged.
double JointMotion::Clamp(std::size_t joint, double value) const {
  const double low = std::min(q_min_[joint], q_max_[joint]);
  const double high = std::max(q_min_[joint], q_max_[joint]);
  return std::isnan(value) ? q_[joint] : std::clamp(value, low, high);
}

// The allowed range is widened to include the current position. A joint already outside its
// limits, for example after Place, may move back inward but no further out. With limits [-1, 1]
// and q = 2, a move to 2.5 stays at 2, while a move to 1.5 goes through.
double JointMotion::KeepFromLeaving(std::size_t joint, double value) const {
  const double low = std::min({q_min_[joint], q_max_[joint], q_[joint]});
  const double high = std::max({q_min_[joint], q_max_[joint], q_[joint]});
  return std::isnan(value) ? q_[joint] : std::clamp(value, low, high);
}

void JointMotion::Follow(const std::vector<double>& positions) {
  if (positions.size() != q_.size()) {
    return;
  }
  // Held mode keeps Step from moving the joints away from the positions just set.
  motion_ = Motion::kHeld;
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
    // A negative speed counts by its size; an infinite or NaN speed becomes 0. A joint with speed
    // 0 never moves, so travel only ends if that joint already sits at its target.
    max_velocities_[joint] = std::isfinite(speed) ? speed : 0.0;
  }
  motion_ = Motion::kTravel;
}

void JointMotion::Push(const std::vector<double>& torques) {
  if (torques.size() != q_.size()) {
    return;
  }
  // Velocity is reset only when torque mode starts, so consecutive Push calls keep the speed built
  // up so far.
  if (motion_ != Motion::kTorque) {
    std::fill(v_.begin(), v_.end(), 0.0);
  }
  torques_.resize(q_.size());
  for (std::size_t joint = 0; joint < q_.size(); ++joint) {
    // Non-finite torques count as zero torque.
    torques_[joint] = std::isfinite(torques[joint]) ? torques[joint] : 0.0;
  }
  motion_ = Motion::kTorque;
}

// Only the mode changes; dq_ falls to zero on the next Step, once positions stop changing.
void JointMotion::Halt() { motion_ = Motion::kHeld; }

void JointMotion::Coast() {
  // Coasting starts from the velocity measured over the last step, not from the integration
  // velocity.
  v_ = dq_;
  motion_ = Motion::kCoast;
}

void JointMotion::Place(const std::vector<double>& positions) {
  if (positions.size() != q_.size()) {
    return;
  }
  motion_ = Motion::kHeld;
  // Positions are taken unclamped. The last-step copy and dq_ are reset so that the jump is not
  // reported as velocity.
  q_ = positions;
  q_at_last_step_ = q_;
  std::fill(dq_.begin(), dq_.end(), 0.0);
}

void JointMotion::KeepMoving(bool moving) {
  keep_moving_ = moving;
  keep_moving_time_ = 0.0;
  // The swing restarts at time zero, centred on where the joints are now.
  keep_moving_centre_ = q_;
}

void JointMotion::StepTravel(double dt) {
  bool arrived = true;
  for (std::size_t joint = 0; joint < q_.size(); ++joint) {
    // Each joint moves at most speed times dt toward its target. With speed 0.5 and dt 0.1 the
    // reach is 0.05, so an error of 0.12 closes by 0.05 this step.
    const double reach = max_velocities_[joint] * dt;
    const double error = target_[joint] - q_[joint];
    q_[joint] += std::clamp(error, -reach, reach);
    arrived = arrived && q_[joint] == target_[joint];
  }
  if (arrived) {
    motion_ = Motion::kHeld;
  }
}

template <class Accelerate>
void JointMotion::Integrate(double dt, Accelerate accelerate) {
  for (std::size_t joint = 0; joint < q_.size(); ++joint) {
    // Velocity is updated before position, and the new velocity moves the joint. When the limit
    // check holds the joint back, its velocity is zeroed so that it does not keep pressing on the
    // limit.
    v_[joint] = accelerate(joint, v_[joint]);
    const double next = q_[joint] + v_[joint] * dt;
    q_[joint] = KeepFromLeaving(joint, next);
    if (q_[joint] != next) {
      v_[joint] = 0.0;
    }
  }
}

void JointMotion::StepKeepMoving(double dt) {
  keep_moving_time_ += dt;
  const double phase = kKeepMovingFrequency * keep_moving_time_;
  // Joint 0 follows sin and joint 1 follows cos minus 1. Both are 0 at phase 0, so the swing
  // starts from the centre without a jump, and only the first two joints are overridden.
  const double swings[] = {std::sin(phase), std::cos(phase) - 1.0};
  for (std::size_t joint = 0; joint < std::min<std::size_t>(2, q_.size()); ++joint) {
    q_[joint] = keep_moving_centre_[joint] + kKeepMovingAmplitude * swings[joint];
  }
}

void JointMotion::Step(double dt) {
  switch (motion_) {
    case Motion::kTravel:
      StepTravel(dt);
      break;
    case Motion::kTorque:
      // The joint accelerates by its torque minus a damping term proportional to velocity, with no
      // inertia factor.
      Integrate(dt, [&](std::size_t joint, double v) { return v + (torques_[joint] - kTorqueDamping * v) * dt; });
      break;
    case Motion::kCoast: {
      // The exponential decay factor makes two steps of dt/2 slow the joint exactly as much as one
      // step of dt.
      const double decay = std::exp(-dt / kCoastTimeConstant);
      // Speeds below kCoastRestSpeed snap to zero, so coasting actually ends.
      Integrate(dt, [&](std::size_t, double v) { return std::abs(v * decay) < kCoastRestSpeed ? 0.0 : v * decay; });
      // Coasting ends only when every joint is at rest, whether it stopped by decay or against a
      // limit.
      if (std::all_of(v_.begin(), v_.end(), [](double v) { return v == 0.0; })) {
        motion_ = Motion::kHeld;
      }
      break;
    }
    case Motion::kHeld:
      break;
  }
  // The swing is applied after the mode's own motion and overrides it on the first two joints.
  if (keep_moving_) {
    StepKeepMoving(dt);
  }
  for (std::size_t joint = 0; joint < q_.size(); ++joint) {
    // The velocity comes from the real displacement, so it reflects clamping and the swing. A dt
    // of zero or less gives zero velocities.
    dq_[joint] = dt > 0.0 ? (q_[joint] - q_at_last_step_[joint]) / dt : 0.0;
  }
  q_at_last_step_ = q_;
}

}  // namespace zantic::sim
