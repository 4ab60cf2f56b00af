#pragma once

#include <vector>

namespace zantic::sim {

/// The simulated joints: positions that follow real-time set-points at once
/// or travel towards a non-real-time target at a bounded speed, and the
/// velocities measured over the last step. Not thread-safe.
class JointMotion {
 public:
  /// Joints at rest, each at the middle of its position range.
  JointMotion(std::vector<double> q_min, std::vector<double> q_max);

  /// Jumps to `positions` (a real-time set-point), each clamped to its
  /// limits. Ignored when the size differs from the joint count.
  void Follow(const std::vector<double>& positions);
  /// Starts travelling towards `positions` with at most `max_velocities`
  /// (radians per second) per joint. Ignored when a size differs.
  void TravelTo(const std::vector<double>& positions, const std::vector<double>& max_velocities);
  /// Ends any travel where the joints are.
  void Halt();
  /// Advances the travel by `dt` seconds and measures the velocities as the
  /// change of position since the previous step divided by `dt`.
  void Step(double dt);

  /// Joint positions in radians.
  const std::vector<double>& positions() const { return q_; }
  /// Joint velocities over the last step, in radians per second.
  const std::vector<double>& velocities() const { return dq_; }
  /// Whether a non-real-time target is still being approached.
  bool travelling() const { return travelling_; }

 private:
  double Clamp(std::size_t joint, double value) const;

  std::vector<double> q_min_;
  std::vector<double> q_max_;
  std::vector<double> q_;
  std::vector<double> q_at_last_step_;
  std::vector<double> dq_;
  std::vector<double> target_;
  std::vector<double> max_velocities_;
  bool travelling_ = false;
};

}  // namespace zantic::sim
