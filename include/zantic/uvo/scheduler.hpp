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
 * - Real-time priority (`SCHED_FIFO`) up to the highest priority, 99 on
 *   Linux: the timer thread always runs there, so without it the constructor
 *   throws std::runtime_error ("pthread_setschedparam failed with error 1
 *   (root privilege is required for SCHED_FIFO)"). Tasks at priority 0 need
 *   no privilege of their own. Root has it; an ordinary user gets it in
 *   either of two ways, neither of which needs the program to run as root:
 *   - a real-time priority limit (RLIMIT_RTPRIO) of 99, set by root for the
 *     user or a group (here `realtime`, with the user in it) in
 *     /etc/security/limits.conf or a file of /etc/security/limits.d/, valid
 *     from the user's next login:
 *     @code{.unparsed}
 *     @realtime  -  rtprio   99
 *     @realtime  -  memlock  unlimited
 *     @endcode
 *     (for a systemd service: `LimitRTPRIO=99` and `LimitMEMLOCK=infinity`);
 *   - the capabilities on the program's file, given by root again after
 *     every build (the linker writes a new file):
 *     `setcap cap_sys_nice,cap_ipc_lock+ep ./my_app`. File capabilities are
 *     ignored on a file system mounted `nosuid`, and inside a user
 *     namespace (`unshare --map-root-user`, the simulated robot's runner
 *     when started by an ordinary user, rootless containers) they grant
 *     nothing outside it: there only the limit helps.
 * - Without that privilege the error still says that root is required. A
 *   program that must also run without it builds its Scheduler in a try
 *   block and on std::runtime_error runs its cycle from a plain loop
 *   sleeping to absolute deadlines: `examples::MillisecondLoop` in
 *   examples/common.hpp, used by examples/joint_position_loop.cpp, does so
 *   and says which one ran.
 * - Processor 1 must exist and be open to the process: the timer thread is
 *   pinned to it, otherwise the constructor throws std::runtime_error with the
 *   `pthread_setaffinity_np` failure.
 * - Locking memory (`mlockall`) needs root, `CAP_IPC_LOCK` or a `memlock`
 *   limit covering the whole process (a process with a Robot locks about
 *   168 MB, so `unlimited` is the practical value). Without it every thread
 *   start logs a warning and the threads run without locked memory, so page
 *   faults may delay them.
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
