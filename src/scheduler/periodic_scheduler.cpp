/*
 * Runs user tasks at whole multiples of one base period. The constructor starts a timer thread
 * that calls Tick once per period. AddTask starts one thread per task and stores a countdown for
 * it. Tick counts each entry down and releases that task's thread when its countdown reaches zero.
 * Tasks are only ever added, and names must be unique.
 */
#include "scheduler/periodic_scheduler.hpp"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

namespace zantic::scheduler {

namespace {

const std::string kAddTaskTag = "[zantic::scheduler::PeriodicScheduler::AddTask] ";

// Checked in the initializer list, so a zero period throws before the timer thread starts; AddTask
// divides by this period.
std::uint32_t NonZeroPeriod(std::uint32_t period_ms) {
  if (period_ms == 0) {
    throw std::invalid_argument("[zantic::scheduler::PeriodicScheduler::PeriodicScheduler] period cannot be 0");
  }
  return period_ms;
}

}  // namespace

// period_ms_ is declared before timer_, so it is already set when the timer is built; the timer
// starts disabled, so Tick cannot run before construction ends.
PeriodicScheduler::PeriodicScheduler(std::uint32_t period_ms, ThreadConfig timer_config)
    : period_ms_(NonZeroPeriod(period_ms)),
      timer_(std::make_unique<Timer>(timer_config, period_ms_, [this] { Tick(); })) {}

PeriodicScheduler::~PeriodicScheduler() = default;

Result PeriodicScheduler::AddTask(std::function<void()> task, const TaskConfig& config, std::uint32_t interval_ms,
                                  std::shared_ptr<UserTask>& added) {
  // An interval equal to the period is accepted and gives a reload of 1, a release on every tick.
  if (interval_ms < period_ms_) {
    return Result::Failure(kAddTaskTag + "task period should be greater than the scheduler period [" +
                           std::to_string(period_ms_) + " ms]");
  }
  if (HasTask(config.name)) {
    return Result::Failure(kAddTaskTag + "a task named [" + config.name + "] already exists");
  }
  std::shared_ptr<UserTask> created;
  try {
    created = std::make_shared<UserTask>(std::move(task), config);
  } catch (const std::exception& error) {
    return Result::Failure(kAddTaskTag + "failed to start task [" + config.name + "]: " + error.what());
  }
  // Rounded down: with a 2 ms period an interval of 5 ms gives reload 2, a release every 4 ms. The
  // countdown starts full, so the first release comes after `reload` ticks.
  const auto reload = static_cast<std::int32_t>(interval_ms / period_ms_);
  tasks_.push_back(TaskEntry{created, config.name, reload, reload});
  // Written only on success; on failure `added` is left as it was.
  added = std::move(created);
  return Result::Success();
}

void PeriodicScheduler::Start() {
  timer_->Enable();
  started_ = true;
}

void PeriodicScheduler::Stop() {
  timer_->Disable();
  started_ = false;
}

void PeriodicScheduler::Tick() {
  for (TaskEntry& entry : tasks_) {
    // A task whose function threw keeps its countdown frozen and is never released again.
    if (entry.task->ended()) {
      continue;
    }
    if (--entry.countdown == 0) {
      entry.countdown = entry.reload;
      entry.task->Release();
    }
  }
}

bool PeriodicScheduler::HasTask(const std::string& name) const {
  return std::any_of(tasks_.begin(), tasks_.end(), [&name](const TaskEntry& entry) { return entry.name == name; });
}

}  // namespace zantic::scheduler
