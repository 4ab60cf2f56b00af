#include "zantic/sim/task_runner.hpp"

#include <algorithm>
#include <charconv>

namespace zantic::sim {
namespace {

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

std::vector<std::string> TaskRunner::StoredPlans() {
  return {"PLAN-PickAndPlace", "PLAN-Inspect", "PLAN-ToolDynCaliWithTool-UVO", "PLAN-ToolDynCaliNoTool-UVO"};
}

TaskRunner::TaskRunner(std::chrono::milliseconds plan_duration, std::chrono::milliseconds primitive_duration)
    : plan_duration_(plan_duration), primitive_duration_(primitive_duration) {}

void TaskRunner::Start(Kind kind, std::string name, Clock::time_point now) {
  task_.emplace();
  task_->kind = kind;
  task_->name = std::move(name);
  task_->started = now;
  task_->duration = kind == Kind::kPlan ? plan_duration_ : primitive_duration_;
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

bool TaskRunner::StartPrimitive(const std::string& call, Clock::time_point now) {
  const std::size_t open = call.find('(');
  if (open == 0 || open == std::string::npos || call.back() != ')') {
    return false;
  }
  last_primitive_ = call.substr(0, open);
  Start(Kind::kPrimitive, last_primitive_, now);
  return true;
}

bool TaskRunner::Pause(bool pause, Clock::time_point now) {
  if (!Running(now)) {
    return false;
  }
  if (pause && !task_->paused_at) {
    task_->paused_at = now;
  } else if (!pause && task_->paused_at) {
    task_->paused_total += now - *task_->paused_at;
    task_->paused_at.reset();
    waiting_at_breakpoint_ = false;
  }
  return true;
}

void TaskRunner::Stop() {
  if (task_) {
    task_->stopped = true;
  }
  waiting_at_breakpoint_ = false;
}

bool TaskRunner::StepBreakpoint() {
  if (!waiting_at_breakpoint_) {
    return false;
  }
  const Clock::time_point now = *task_->paused_at;
  return Pause(false, now);
}

std::chrono::nanoseconds TaskRunner::Elapsed(const Task& task, Clock::time_point now) const {
  const Clock::time_point until = task.paused_at ? *task.paused_at : now;
  return until - task.started - task.paused_total;
}

bool TaskRunner::Running(Clock::time_point now) const {
  return task_ && !task_->stopped && Elapsed(*task_, now) < task_->duration;
}

bool TaskRunner::busy(Clock::time_point now) const { return Running(now); }

std::vector<std::string> TaskRunner::PlanInfo(Clock::time_point now, double velocity_scale) const {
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
  if (last_primitive_.empty()) {
    return {};
  }
  const bool primitive = task_ && task_->kind == Kind::kPrimitive;
  const bool running = primitive && Running(now);
  const auto elapsed = primitive ? Elapsed(*task_, now) : std::chrono::nanoseconds(0);
  const std::string reached = reached_target_override_.value_or(running ? "0" : "1");
  return {"reachedTarget = " + reached, "timePeriod = " + Seconds(elapsed)};
}

}  // namespace zantic::sim
