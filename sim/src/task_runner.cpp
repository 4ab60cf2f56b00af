/*
 * TaskRunner tracks at most one plan or primitive as a time window: Start records kind, name,
 * start time and duration, and the task runs until its elapsed time, minus paused spans, reaches
 * that duration or Stop is called. Pause and StepBreakpoint adjust paused time, while busy,
 * PlanInfo and PrimitiveStates read the task to answer status queries. In breakpoint mode, plans
 * start paused.
 */
#include "zantic/sim/task_runner.hpp"

#include <algorithm>
#include <charconv>

namespace zantic::sim {
namespace {

// Fixed with three decimals: 1.5 s gives "1.500".
std::string Seconds(std::chrono::nanoseconds elapsed) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, std::chrono::duration<double>(elapsed).count(),
                                     std::chars_format::fixed, 3);
  return {text, written.ptr};
}

// The shortest text that reads back as `value`: 100 as "100", 50.5 as "50.5".
std::string Real(double value) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, value);
  return {text, written.ptr};
}

}  // namespace

// StartPlan accepts only these names.
std::vector<std::string> TaskRunner::StoredPlans() {
  return {"PLAN-PickAndPlace", "PLAN-Inspect", "PLAN-ToolDynCaliWithTool-UVO", "PLAN-ToolDynCaliNoTool-UVO"};
}

TaskRunner::TaskRunner(std::chrono::milliseconds plan_duration, std::chrono::milliseconds primitive_duration)
    : plan_duration_(plan_duration), primitive_duration_(primitive_duration) {}

void TaskRunner::Start(Kind kind, std::string name, Clock::time_point now) {
  // A start replaces any previous task, whether running or not.
  task_ = Task();
  task_->kind = kind;
  task_->name = std::move(name);
  task_->started = now;
  task_->duration = kind == Kind::kPlan ? plan_duration_ : primitive_duration_;
  // Reset on each start, and set only for plans in breakpoint mode, which then begin paused.
  waiting_at_breakpoint_ = kind == Kind::kPlan && breakpoint_mode_;
  if (waiting_at_breakpoint_) {
    task_->paused_at = now;
  }
}

bool TaskRunner::StartPlan(const std::string& name, Clock::time_point now) {
  const auto plans = StoredPlans();
  if (std::find(plans.begin(), plans.end(), name) == plans.end()) {
    return false;
  }
  Start(Kind::kPlan, name, now);
  return true;
}

void TaskRunner::StartPrimitive(const std::string& name, bool moves, Clock::time_point now) {
  Start(Kind::kPrimitive, name, now);
  // Plans leave primitive_moves_ alone, so PrimitiveStates keeps the last primitive's setting.
  primitive_moves_ = moves;
}

bool TaskRunner::Pause(bool pause, Clock::time_point now) {
  // Fails for an absent, stopped or finished task; pausing a paused task or resuming a running one
  // returns true and changes nothing.
  if (!Running(now)) {
    return false;
  }
  if (pause && !task_->paused_at) {
    task_->paused_at = now;
  } else if (!pause && task_->paused_at) {
    // Start at 0 s, pause at 2 s and resume at 5 s gives paused_total 3 s, so elapsed at 6 s is 3
    // s.
    task_->paused_total += now - *task_->paused_at;
    task_->paused_at.reset();
    waiting_at_breakpoint_ = false;
  }
  return true;
}

void TaskRunner::Stop(Clock::time_point now) {
  // Only the first stop time is kept.
  if (task_ && !task_->stopped_at) {
    task_->stopped_at = now;
  }
  waiting_at_breakpoint_ = false;
}

bool TaskRunner::StepBreakpoint() {
  if (!waiting_at_breakpoint_) {
    return false;
  }
  // Resuming at the pause instant adds no paused time, so time spent waiting at the breakpoint
  // counts toward the duration.
  const Clock::time_point now = *task_->paused_at;
  return Pause(false, now);
}

std::chrono::nanoseconds TaskRunner::Elapsed(const Task& task, Clock::time_point now) const {
  // While paused, elapsed time stays fixed at the pause.
  const Clock::time_point until = task.paused_at ? *task.paused_at : now;
  return until - task.started - task.paused_total;
}

bool TaskRunner::Running(Clock::time_point now) const {
  return task_ && !task_->stopped_at && Elapsed(*task_, now) < task_->duration;
}

bool TaskRunner::busy(Clock::time_point now) const { return Running(now); }

std::vector<std::string> TaskRunner::PlanInfo(Clock::time_point now, double velocity_scale) const {
  // Plan fields are empty, with elapsed "0", unless a plan is running; the breakpoint flag is
  // reported either way.
  const bool plan = task_ && task_->kind == Kind::kPlan && Running(now);
  const std::string name = plan ? task_->name : "";
  return {name,
          plan ? "Node1" : "",
          plan ? "rootNode::Node1" : "",
          plan ? Seconds(Elapsed(*task_, now)) : "0",
          plan ? "1" : "0",
          name,
          Real(velocity_scale),
          waiting_at_breakpoint_ ? "1" : "0"};
}

std::vector<std::string> TaskRunner::PrimitiveStates(Clock::time_point now) const {
  // Until a primitive has been started, primitive_moves_ is empty and so is the list.
  if (!primitive_moves_) {
    return {};
  }
  const bool primitive = task_ && task_->kind == Kind::kPrimitive;
  // After Stop, elapsed time stays fixed at the stop time.
  const auto elapsed = primitive ? Elapsed(*task_, task_->stopped_at.value_or(now)) : std::chrono::nanoseconds(0);
  std::vector<std::string> states;
  if (*primitive_moves_) {
    // No primitive task counts as reached; a set override replaces the computed "1" or "0".
    const bool reached = !primitive || elapsed >= task_->duration;
    states.push_back("reachedTarget = " + reached_target_override_.value_or(reached ? "1" : "0"));
  }
  states.push_back("timePeriod = " + Seconds(elapsed));
  return states;
}

}  // namespace zantic::sim
