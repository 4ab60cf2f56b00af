#pragma once

#include <chrono>
#include <optional>

namespace zantic::sim {

/// A fault that a test arms to strike while the robot works on a plan or a
/// primitive: once the robot has been busy for the armed time, the fault
/// strikes once and disarms (SimState::Step says what the robot then does
/// for each kind). Not thread-safe.
class TaskFault {
 public:
  using Clock = std::chrono::steady_clock;

  /// What strikes.
  enum class Kind {
    /// A fault of the operation state (14).
    kFault,
    /// The E-stop is engaged: a category-1 stop with status flag 7 set.
    kEstop,
    /// A category-0 stop (safety state 40), a critical fault that leaves
    /// the operation state as it was.
    kCategory0Stop,
    /// The robot leaves its control mode for IDLE without any fault, as
    /// when another client or the pendant stops it.
    kStopToIdle,
  };

  /// Arms a fault of `kind` to strike `after` the robot has become busy (at
  /// once when it is busy already).
  void Arm(std::chrono::milliseconds after, Kind kind = Kind::kFault);
  /// The kind of fault that strikes at `now`, seeing whether the robot is
  /// `busy`; a kind at most once per arming, empty otherwise.
  std::optional<Kind> Strikes(bool busy, Clock::time_point now);
  /// Whether a fault is armed and has not struck yet.
  bool armed() const { return after_.has_value(); }

 private:
  std::optional<std::chrono::milliseconds> after_;
  Kind kind_ = Kind::kFault;
  std::optional<Clock::time_point> busy_since_;
};

}  // namespace zantic::sim
