#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zantic::sim {

/// Plans and primitives of the simulated robot: a started task keeps the
/// robot busy for a fixed time, which pauses stretch, and reports its
/// progress as plan information or primitive states. Times are steady-clock
/// instants passed in by the caller. Not thread-safe.
class TaskRunner {
 public:
  using Clock = std::chrono::steady_clock;

  /// Names of the plans the robot stores, the calibration plans of the tool
  /// payload identification among them.
  static std::vector<std::string> StoredPlans();

  /// Plans keep the robot busy for `plan_duration`, primitives for
  /// `primitive_duration`.
  TaskRunner(std::chrono::milliseconds plan_duration, std::chrono::milliseconds primitive_duration);

  /// Starts the stored plan `name`; false when there is no such plan.
  bool StartPlan(const std::string& name, Clock::time_point now);
  /// Starts the primitive `name`; one that `moves` reports whether it has
  /// reached its target among its states.
  void StartPrimitive(const std::string& name, bool moves, Clock::time_point now);
  /// Holds or continues the running task; false when none runs.
  bool Pause(bool pause, Clock::time_point now);
  /// Ends the running task at `now`.
  void Stop(Clock::time_point now);
  /// While enabled, a plan waits at its first breakpoint until stepped.
  void SetBreakpointMode(bool enabled) { breakpoint_mode_ = enabled; }
  /// Releases a task waiting at a breakpoint; false when none waits.
  bool StepBreakpoint();

  /// Whether a task is running and has time left.
  bool busy(Clock::time_point now) const;
  /// The eight texts of the plan information: plan name, node name, node
  /// path, node time period, node number, assigned plan name, velocity scale
  /// and whether a breakpoint waits (0 or 1). Reals are written with a
  /// decimal point whatever the process's locale.
  std::vector<std::string> PlanInfo(Clock::time_point now, double velocity_scale) const;
  /// Set by a test to report `value` as the primitives' "reachedTarget" in
  /// place of 0 or 1, as a faulty robot might ("nan"); empty to follow the
  /// task.
  void ReportReachedTarget(std::optional<std::string> value) { reached_target_override_ = std::move(value); }
  /// The running or last primitive's states as "name = value" texts: for a
  /// primitive that moves "reachedTarget" (1 once it has run its time, 0
  /// while it runs or when it was stopped or held before), then for all
  /// "timePeriod" (seconds it has run, up to its stop); empty before the
  /// first primitive.
  std::vector<std::string> PrimitiveStates(Clock::time_point now) const;

 private:
  enum class Kind { kPlan, kPrimitive };
  struct Task {
    Kind kind = Kind::kPlan;
    std::string name;
    Clock::time_point started;
    std::chrono::milliseconds duration{0};
    std::chrono::nanoseconds paused_total{0};
    std::optional<Clock::time_point> paused_at;
    std::optional<Clock::time_point> stopped_at;
  };

  void Start(Kind kind, std::string name, Clock::time_point now);
  std::chrono::nanoseconds Elapsed(const Task& task, Clock::time_point now) const;
  bool Running(Clock::time_point now) const;

  std::chrono::milliseconds plan_duration_;
  std::chrono::milliseconds primitive_duration_;
  std::optional<Task> task_;
  // Whether the last primitive moves; empty before the first.
  std::optional<bool> primitive_moves_;
  bool breakpoint_mode_ = false;
  bool waiting_at_breakpoint_ = false;
  std::optional<std::string> reached_target_override_;
};

}  // namespace zantic::sim
