#pragma once

#include <chrono>
#include <optional>

namespace zantic::sim {

/// A fault that a test arms to strike while the robot works on a plan or a
/// primitive: once the robot has been busy for the armed time, the fault
/// strikes once and disarms (SimState::task_fault says what the robot then
/// does). Not thread-safe.
class TaskFault {
 public:
  using Clock = std::chrono::steady_clock;

  /// Arms the fault to strike `after` the robot has become busy (at once
  /// when it is busy already).
  void Arm(std::chrono::milliseconds after);
  /// Whether the fault strikes at `now`, seeing whether the robot is `busy`;
  /// true at most once per arming.
  bool Strikes(bool busy, Clock::time_point now);
  /// Whether a fault is armed and has not struck yet.
  bool armed() const { return after_.has_value(); }

 private:
  std::optional<std::chrono::milliseconds> after_;
  std::optional<Clock::time_point> busy_since_;
};

}  // namespace zantic::sim
