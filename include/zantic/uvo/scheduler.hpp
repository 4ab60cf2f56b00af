#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "zantic/uvo/export.hpp"

namespace zantic::uvo {

/**
 * @brief Runs the program's own periodic functions on real-time threads.
 *
 * A timer thread wakes every 1 ms on absolute deadlines and, while the
 * scheduler is started, releases each task whose interval has come due. Every
 * task runs on a thread of its own, with its own priority and processor, and
 * is called once per release: a function that overruns its interval is called
 * again at once for every release it missed. A function that throws ends its
 * own task silently; the other tasks go on.
 *
 * @note What the scheduler needs from the system:
 * - Real-time priority (`SCHED_FIFO`): the process must run as root, hold
 *   `CAP_SYS_NICE`, or have an `rtprio` resource limit (RLIMIT_RTPRIO, for
 *   example in /etc/security/limits.conf) reaching the highest `SCHED_FIFO`
 *   priority. The timer thread always needs it, so without it the constructor
 *   throws std::runtime_error ("pthread_setschedparam failed with error 1").
 *   Tasks at priority 0 need no privilege of their own. Inside a user
 *   namespace (`unshare --map-root-user`, rootless containers) "root" lacks
 *   the privilege: the error then still mentions root privilege, but the
 *   process has to run outside any user namespace (or with an `rtprio`
 *   limit) to get real-time priority.
 * - Processor 1 must exist and be open to the process: the timer thread is
 *   pinned to it, otherwise the constructor throws std::runtime_error with the
 *   `pthread_setaffinity_np` failure.
 * - Locking memory (`mlockall`) needs root, `CAP_IPC_LOCK` or a `memlock`
 *   limit covering the whole process. Without it every thread start logs a
 *   warning and the threads run without locked memory, so page faults may
 *   delay them.
 */
class ZANTIC_UVO_API Scheduler {
 public:
  /**
   * @brief Starts the timer thread at the highest `SCHED_FIFO` priority on
   * processor 1; no task is released until Start().
   * @throw std::runtime_error "[zantic::uvo::Scheduler] Failed to initialize
   * scheduler: " and the cause, when the timer thread cannot get its priority
   * or processor.
   */
  Scheduler();

  /// @brief Stops the timer, then stops and joins every task thread, waiting
  /// for functions that are running.
  virtual ~Scheduler();

  /// Not copyable (nor movable): the scheduler owns its threads.
  Scheduler(const Scheduler&) = delete;
  /// Not assignable.
  Scheduler& operator=(const Scheduler&) = delete;

  /**
   * @brief Adds a periodic task and starts its thread, which waits for its
   * first release. Only while the scheduler is stopped.
   * @param callback Function to call once per interval, on the task's thread.
   * @param task_name Name of the task, unique within this scheduler.
   * @param interval Interval in ms, at least 1.
   * @param priority `SCHED_FIFO` priority in [min_priority(), max_priority()],
   * or 0 for the non-real-time policy `SCHED_OTHER`.
   * @param cpu_affinity Processor to pin the task to, 2 or above, or -1 to
   * leave it unpinned. Processors 0 and 1 are kept for the system and the
   * timer.
   * @throw std::logic_error when the scheduler is started.
   * @throw std::invalid_argument for a priority, interval or processor out of
   * range, or a name already taken, checked in that order.
   * @throw std::runtime_error when the task's thread cannot get its priority
   * or processor (for example a processor the machine does not have).
   * Nothing is added when it throws.
   */
  void AddTask(std::function<void()> callback, const std::string& task_name, std::int32_t interval,
               std::int32_t priority, std::int32_t cpu_affinity);

  /// @brief Lets the timer release the tasks; their countdowns go on where
  /// Stop() left them. Starting a started scheduler changes nothing.
  void Start();

  /**
   * @brief Holds the releases back; the task threads wait. Returns once the
   * timer is no longer releasing any task; functions still running finish.
   * @throw std::logic_error when the scheduler is not started.
   */
  void Stop();

  /// @brief Number of tasks added, including those whose function has thrown.
  std::size_t num_tasks() const;

  /// @brief Highest priority a task may take: one below the timer's, which
  /// runs at the highest `SCHED_FIFO` priority.
  std::int32_t max_priority() const;

  /// @brief Lowest real-time priority a task may take (the lowest
  /// `SCHED_FIFO` priority).
  std::int32_t min_priority() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zantic::uvo
