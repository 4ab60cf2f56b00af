#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scheduler/posix_thread.hpp"
#include "scheduler/result.hpp"
#include "scheduler/timer.hpp"
#include "scheduler/user_task.hpp"

namespace zantic::scheduler {

// One task in the periodic scheduler's list: released every `reload` ticks.
struct TaskEntry {
  std::shared_ptr<UserTask> task;
  std::string name;
  std::int32_t countdown;  // ticks left until the next release
  std::int32_t reload;     // interval in base periods
};

// Divides one base period into the intervals of the user tasks: its timer
// thread ticks once per period and, while started, each tick releases every
// task that has come due.
class PeriodicScheduler {
 public:
  // Starts the timer thread with `timer_config`. Throws std::invalid_argument
  // for a period of 0 and std::runtime_error when the timer thread cannot
  // get its settings.
  PeriodicScheduler(std::uint32_t period_ms, ThreadConfig timer_config);

  // Stops the timer first, then stops and joins every task.
  ~PeriodicScheduler();

  PeriodicScheduler(const PeriodicScheduler&) = delete;
  PeriodicScheduler& operator=(const PeriodicScheduler&) = delete;

  // Starts a task thread that runs `task` every `interval_ms` (rounded down
  // to whole base periods) and hands it back through `added`. Only while
  // stopped: the tick reads the task list without a lock.
  Result AddTask(std::function<void()> task, const TaskConfig& config, std::uint32_t interval_ms,
                 std::shared_ptr<UserTask>& added);

  // Lets the ticks reach the tasks; the countdowns go on where they stood.
  void Start();

  // Holds the ticks back; returns only when no tick is in progress.
  void Stop();

  bool started() const { return started_.load(); }

  // Counts every task down and releases those that have come due. Called by
  // the timer thread while started, or by hand while stopped.
  void Tick();

 private:
  bool HasTask(const std::string& name) const;

  std::uint32_t period_ms_;
  std::atomic<bool> started_{false};
  std::vector<TaskEntry> tasks_;
  // Declared last so that it is destroyed first: no tick runs while the
  // tasks go.
  std::unique_ptr<Timer> timer_;
};

}  // namespace zantic::scheduler
