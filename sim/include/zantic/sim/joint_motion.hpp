#pragma once

#include <vector>

namespace zantic::sim {

/// The simulated joints: positions that follow real-time set-points at once,
/// travel towards a non-real-time target at a bounded speed, answer streamed
/// torques as damped unit inertias, or coast to rest after a mode change; and
/// the velocities measured over the last step. Not thread-safe.
class JointMotion {
 public:
  /// Time constant [s] with which a coasting joint slows down: from 1 rad/s it
  /// falls below the client's rest threshold (0.017 rad/s) within about 0.4 s.
  static constexpr double kCoastTimeConstant = 0.1;
  /// Viscous damping [Nm s/rad] of a torque-driven joint of unit inertia.
  static constexpr double kTorqueDamping = 10.0;
  /// Amplitude [rad] and angular frequency [rad/s] of the motion kept up by
  /// KeepMoving: the fastest of the moved joints never drops below about
  /// 0.44 rad/s.
  static constexpr double kKeepMovingAmplitude = 0.2;
  static constexpr double kKeepMovingFrequency = 3.14159265358979;

  /// Joints at rest, each at the middle of its position range.
  JointMotion(std::vector<double> q_min, std::vector<double> q_max);

  /// Jumps to `positions` (a real-time set-point), each clamped to its
  /// limits. Ignored when the size differs from the joint count.
  void Follow(const std::vector<double>& positions);
  /// Starts travelling towards `positions` with at most `max_velocities`
  /// (radians per second) per joint. Ignored when a size differs. Targets are
  /// clamped to the limits; a joint outside them travels back inside.
  void TravelTo(const std::vector<double>& positions, const std::vector<double>& max_velocities);
  /// Drives the joints with `torques` [Nm] until the next command: each joint
  /// accelerates by its torque less the damping of its speed. Ignored when
  /// the size differs.
  void Push(const std::vector<double>& torques);
  /// Ends any travel or torque where the joints are.
  void Halt();
  /// Ends any travel or torque, letting the joints slow down from their
  /// current velocities (see kCoastTimeConstant).
  void Coast();
  /// Puts the joints at `positions` at rest, without clamping them (a joint
  /// may be left outside its limits). Ignored when the size differs.
  void Place(const std::vector<double>& positions);
  /// Keeps the first two joints swinging around where they are (true) until
  /// turned off (false), whatever else is commanded: an arm that never rests.
  void KeepMoving(bool moving);
  /// Advances the motion by `dt` seconds and measures the velocities as the
  /// change of position since the previous step divided by `dt`.
  void Step(double dt);

  /// Joint positions in radians.
  const std::vector<double>& positions() const { return q_; }
  /// Joint velocities over the last step, in radians per second.
  const std::vector<double>& velocities() const { return dq_; }
  /// Whether a non-real-time target is still being approached.
  bool travelling() const { return motion_ == Motion::kTravel; }

 private:
  enum class Motion { kHeld, kTravel, kTorque, kCoast };

  double Clamp(std::size_t joint, double value) const;
  // `value` kept from going beyond the limits of `joint`; a joint already
  // outside them may stay where it is or move back inside, but not jump in.
  double KeepFromLeaving(std::size_t joint, double value) const;
  void StepTravel(double dt);
  // Integrates the velocities v_ (after `accelerate` has changed them) into
  // the positions, stopping a joint at its limits.
  template <class Accelerate>
  void Integrate(double dt, Accelerate accelerate);
  void StepKeepMoving(double dt);

  std::vector<double> q_min_;
  std::vector<double> q_max_;
  std::vector<double> q_;
  std::vector<double> q_at_last_step_;
  std::vector<double> dq_;
  std::vector<double> target_;
  std::vector<double> max_velocities_;
  std::vector<double> torques_;
  // Velocities of the integrated motions (torque, coasting).
  std::vector<double> v_;
  Motion motion_ = Motion::kHeld;
  bool keep_moving_ = false;
  double keep_moving_time_ = 0.0;
  std::vector<double> keep_moving_centre_;
};

}  // namespace zantic::sim
