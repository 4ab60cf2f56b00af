/*
 * Starts POSIX threads that set their own scheduling before running their entry, and reports any
 * start-up failure back to the creator before Create returns. Create hands the new thread a
 * StartRecord on its own stack and blocks on a latch. The thread copies the record, applies
 * priority, processor and memory locking, and records a failure in start_ok_ and start_error_. It
 * then counts the latch down and runs the entry only if the setup succeeded. Joining is left to
 * Join and JoinLoggingFailure, which subclasses call.
 */
#include "scheduler/posix_thread.hpp"

#include <sched.h>
#include <sys/mman.h>

#include <cerrno>
#include <latch>
#include <utility>

#include "base/logger.hpp"

namespace zantic::scheduler {

namespace {

const std::string kCreateTag = "[zantic::scheduler::PosixThread::Create] ";
const std::string kJoinTag = "[zantic::scheduler::PosixThread::Join] ";
const std::string kSetPriorityTag = "[zantic::scheduler::PosixThread::SetPriority] ";
const std::string kSetCpuAffinityTag = "[zantic::scheduler::PosixThread::SetCpuAffinity] ";

}  // namespace

// Lives on Create's stack and is valid only until the latch is counted down, which is why
// ThreadMain copies it first.
struct PosixThread::StartRecord {
  PosixThread* thread;
  std::latch* started;
};

PosixThread::PosixThread(std::string name, ThreadConfig config)
    : name_(std::move(name)), config_(config) {}

Result PosixThread::Create(std::function<void()> entry) {
  if (!entry) {
    return Result::Failure(kCreateTag + "thread entry is null");
  }
  entry_ = std::move(entry);
  // Reset before each start, because the new thread writes these fields only on failure.
  start_ok_ = true;
  start_error_.clear();

  std::latch started(1);
  StartRecord record{this, &started};
  // Default attributes, so the thread is joinable and the failure path below can join it.
  const int err = pthread_create(&handle_, nullptr, &PosixThread::ThreadMain, &record);
  if (err != 0) {
    return Result::Failure(kCreateTag + "pthread_create failed with error " + std::to_string(err));
  }
  // The latch orders the thread's writes to start_ok_ and start_error_ before these reads, so
  // plain fields suffice.
  started.wait();
  if (!start_ok_) {
    // The failed thread skips its entry and returns at once, so this join is short; joinable_
    // stays false.
    pthread_join(handle_, nullptr);
    return Result::Failure(start_error_);
  }
  joinable_ = true;
  return Result::Success();
}

Result PosixThread::Join() {
  if (!joinable_) {
    return Result::Success();
  }
  const int err = pthread_join(handle_, nullptr);
  // Cleared even when the join fails, so a later Join or destructor does not join the same handle
  // again.
  joinable_ = false;
  if (err != 0) {
    return Result::Failure(kJoinTag + "pthread_join failed with error " + std::to_string(err));
  }
  return Result::Success();
}

void PosixThread::JoinLoggingFailure() {
  const Result joined = Join();
  if (!joined.ok) {
    base::Logger::instance().log(base::LogLevel::ERROR, "{}", joined.message);
  }
}

void* PosixThread::ThreadMain(void* argument) {
  // Copied at once: after the count_down below the record and the latch may no longer exist.
  const StartRecord record = *static_cast<const StartRecord*>(argument);
  PosixThread& self = *record.thread;
  const Result configured = self.ApplyConfig();
  if (!configured.ok) {
    self.start_ok_ = false;
    self.start_error_ = configured.message;
  }
  // From here on the creator may go on: on failure it joins this thread,
  // which must not touch the object any more.
  record.started->count_down();
  if (configured.ok && self.entry_) {
    self.entry_();
  }
  return nullptr;
}

Result PosixThread::ApplyConfig() const {
  // Applied in order; the first failure skips the remaining steps and is what the creator reports.
  Result result = SetPriority(config_.priority);
  if (result.ok) {
    result = SetCpuAffinity(config_.cpu_affinity);
  }
  if (result.ok) {
    result = LockStack();
  }
  return result;
}

Result PosixThread::SetPriority(std::int32_t priority) {
  // Priority 0 skips the range check because it selects SCHED_OTHER, which takes no other
  // priority.
  if (priority != 0 &&
      (priority < sched_get_priority_min(SCHED_FIFO) || priority > sched_get_priority_max(SCHED_FIFO))) {
    return Result::Failure(kSetPriorityTag + "priority " + std::to_string(priority) +
                           " is outside the valid SCHED_FIFO range");
  }
  sched_param param{};
  param.sched_priority = priority;
  const int policy = priority == 0 ? SCHED_OTHER : SCHED_FIFO;
  const int err = pthread_setschedparam(pthread_self(), policy, &param);
  if (err != 0) {
    return Result::Failure(kSetPriorityTag + "pthread_setschedparam failed with error " + std::to_string(err) +
                           " (root privilege is required for SCHED_FIFO)");
  }
  return Result::Success();
}

Result PosixThread::SetCpuAffinity(std::int32_t cpu_index) {
  if (cpu_index == -1) {
    return Result::Success();
  }
  if (cpu_index < 0) {
    return Result::Failure(kSetCpuAffinityTag + "invalid CPU index " + std::to_string(cpu_index));
  }
  // An index beyond the set leaves it empty, which the system refuses.
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  if (cpu_index < CPU_SETSIZE) {
    CPU_SET(cpu_index, &cpus);
  }
  const int err = pthread_setaffinity_np(pthread_self(), sizeof(cpus), &cpus);
  if (err != 0) {
    return Result::Failure(kSetCpuAffinityTag + "pthread_setaffinity_np failed with error " + std::to_string(err));
  }
  return Result::Success();
}

Result PosixThread::LockStack() {
  // mlockall locks the whole process, not only this thread; a failure is only logged, so this step
  // never fails start-up.
  if (mlockall(MCL_CURRENT | MCL_FUTURE) == -1) {
    const int error_number = errno;
    base::Logger::instance().log(base::LogLevel::WARN,
                                 "[zantic::scheduler::PosixThread::LockStack] mlockall failed with errno {}, "
                                 "continuing without locked memory (real-time timing may be degraded)",
                                 error_number);
  }
  return Result::Success();
}

}  // namespace zantic::scheduler
