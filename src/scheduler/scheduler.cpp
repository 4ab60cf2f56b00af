/*
 * Implements the public scheduler behind a private Impl. It validates each task's name, interval,
 * priority and processor, then hands the task to a PeriodicScheduler whose timer ticks every
 * millisecond at the highest SCHED_FIFO priority on processor 1. Tasks may be added only while the
 * scheduler is stopped. Start and Stop switch the timer on and off, and the task threads are
 * joined only when the scheduler is destroyed. A mutex serialises the public calls, and failures
 * surface as exceptions.
 */
#include "zantic/uvo/scheduler.hpp"

#include <sched.h>

#include <exception>
#include <mutex>
#include <stdexcept>
#include <unordered_set>
#include <utility>

#include "base/logger.hpp"
#include "scheduler/periodic_scheduler.hpp"

namespace zantic::uvo {

namespace {

// With a 1 ms base period an interval in milliseconds equals the task's reload in ticks: 10 ms
// means a release every 10 ticks.
constexpr std::uint32_t kBasePeriodMs = 1;
// The timer is pinned here; CheckTask refuses this processor and processor 0 for tasks.
constexpr std::int32_t kTimerCpu = 1;
constexpr std::int32_t kUnpinned = -1;
const std::string kAddTaskTag = "[zantic::uvo::Scheduler::AddTask] ";
const char* const kEnDash = "\xE2\x80\x93";

base::Logger& Log() { return base::Logger::instance(); }

}  // namespace

class ZANTIC_UVO_HIDDEN Scheduler::Impl {
 public:
  Impl();
  virtual ~Impl() = default;

  void AddTask(std::function<void()> callback, const std::string& task_name, std::int32_t interval,
               std::int32_t priority, std::int32_t cpu_affinity);
  void Start();
  void Stop();
  std::size_t num_tasks() const;

  std::int32_t max_priority() const { return max_priority_; }
  std::int32_t min_priority() const { return min_priority_; }

 private:
  void CheckTask(const std::string& task_name, std::int32_t interval, std::int32_t priority,
                 std::int32_t cpu_affinity) const;

  std::unique_ptr<scheduler::PeriodicScheduler> periodic_scheduler_;
  std::unordered_set<std::string> task_names_;
  std::int32_t max_priority_;
  std::int32_t min_priority_;
  mutable std::mutex mutex_;
};

// Tasks get at most one below the SCHED_FIFO maximum, which the timer takes, so no task reaches
// the timer's priority. On Linux, where SCHED_FIFO spans 1 to 99, tasks may use 1 to 98.
Scheduler::Impl::Impl()
    : max_priority_(sched_get_priority_max(SCHED_FIFO) - 1), min_priority_(sched_get_priority_min(SCHED_FIFO)) {
  Log().Debug("[zantic::uvo::Scheduler] Initializing scheduler ...");
  // The PeriodicScheduler throws std::invalid_argument or std::runtime_error; both are rethrown as
  // std::runtime_error with this class's prefix.
  try {
    periodic_scheduler_ = std::make_unique<scheduler::PeriodicScheduler>(
        kBasePeriodMs, scheduler::ThreadConfig{sched_get_priority_max(SCHED_FIFO), kTimerCpu});
  } catch (const std::exception& error) {
    throw std::runtime_error(std::string("[zantic::uvo::Scheduler] Failed to initialize scheduler: ") + error.what());
  }
  Log().Debug("[zantic::uvo::Scheduler] Initialization complete");
}

void Scheduler::Impl::AddTask(std::function<void()> callback, const std::string& task_name, std::int32_t interval,
                              std::int32_t priority, std::int32_t cpu_affinity) {
  // Held across the check, the add and the insert, so two concurrent adds of one name cannot both
  // pass CheckTask.
  std::lock_guard lock(mutex_);
  CheckTask(task_name, interval, priority, cpu_affinity);
  std::shared_ptr<scheduler::UserTask> added;
  const scheduler::Result result = periodic_scheduler_->AddTask(
      std::move(callback), scheduler::TaskConfig{task_name, priority, cpu_affinity},
      static_cast<std::uint32_t>(interval), added);
  if (!result.ok) {
    throw std::runtime_error(kAddTaskTag + "Failed to add task: " + result.message);
  }
  Log().log(base::LogLevel::DEBUG,
            "[zantic::uvo::Scheduler::AddTask] Added task [{}] (Interval: {}ms | Priority: {} | CPU affinity: {})",
            task_name, interval, priority, cpu_affinity);
  // Recorded only after the task started, so a failed add leaves its name free for another try.
  task_names_.insert(task_name);
}

void Scheduler::Impl::CheckTask(const std::string& task_name, std::int32_t interval, std::int32_t priority,
                                std::int32_t cpu_affinity) const {
  // The timer's tick reads the task list without a lock, so tasks may be added only while stopped,
  // including after a Stop.
  if (periodic_scheduler_->started()) {
    throw std::logic_error(kAddTaskTag + "Scheduler already started");
  }
  // 0 selects non-real-time scheduling; any other value must fall within the range computed in the
  // constructor.
  if (priority != 0 && (priority < min_priority_ || priority > max_priority_)) {
    throw std::invalid_argument(kAddTaskTag + "Priority must be [" + std::to_string(min_priority_) + kEnDash +
                                std::to_string(max_priority_) +
                                "] for real-time scheduling, or [0] for non-real-time scheduling");
  }
  if (interval < 1) {
    throw std::invalid_argument(kAddTaskTag + "Interval cannot be smaller than [1 ms]");
  }
  if (cpu_affinity < kUnpinned) {
    throw std::invalid_argument(kAddTaskTag + "CPU affinity cannot be smaller than [" + std::to_string(kUnpinned) +
                                "]");
  }
  // -1 leaves the task unpinned; 0 and the timer's processor are refused, so a task with affinity
  // 2 or higher is pinned to that processor.
  if (cpu_affinity == 0 || cpu_affinity == kTimerCpu) {
    throw std::invalid_argument(kAddTaskTag + "CPU affinity cannot be set to 0 or " + std::to_string(kTimerCpu));
  }
  if (task_names_.contains(task_name)) {
    throw std::invalid_argument(kAddTaskTag + "Task with the same name [" + task_name + "] already exists");
  }
}

// Starting an already started scheduler raises no error, unlike Stop on a stopped one.
void Scheduler::Impl::Start() {
  std::lock_guard lock(mutex_);
  periodic_scheduler_->Start();
  Log().Debug("[zantic::uvo::Scheduler::Start] All tasks started");
}

void Scheduler::Impl::Stop() {
  std::lock_guard lock(mutex_);
  if (!periodic_scheduler_->started()) {
    throw std::logic_error("[zantic::uvo::Scheduler::Stop] Tasks not started");
  }
  periodic_scheduler_->Stop();
  Log().Debug("[zantic::uvo::Scheduler::Stop] All tasks stopped");
}

// Counts only the tasks whose add succeeded.
std::size_t Scheduler::Impl::num_tasks() const {
  std::lock_guard lock(mutex_);
  return task_names_.size();
}

Scheduler::Scheduler() : impl_(std::make_unique<Impl>()) {}

Scheduler::~Scheduler() = default;

void Scheduler::AddTask(std::function<void()> callback, const std::string& task_name, std::int32_t interval,
                        std::int32_t priority, std::int32_t cpu_affinity) {
  impl_->AddTask(std::move(callback), task_name, interval, priority, cpu_affinity);
}

void Scheduler::Start() { impl_->Start(); }

void Scheduler::Stop() { impl_->Stop(); }

std::size_t Scheduler::num_tasks() const { return impl_->num_tasks(); }

std::int32_t Scheduler::max_priority() const { return impl_->max_priority(); }

std::int32_t Scheduler::min_priority() const { return impl_->min_priority(); }

}  // namespace zantic::uvo
