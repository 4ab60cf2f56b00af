#pragma once

#include <pthread.h>

#include <cstdint>
#include <functional>
#include <string>

#include "scheduler/result.hpp"

namespace zantic::scheduler {

// How one thread is scheduled.
struct ThreadConfig {
  std::int32_t priority = 0;       // 0: SCHED_OTHER; otherwise a SCHED_FIFO priority
  std::int32_t cpu_affinity = -1;  // -1: unpinned; otherwise the one processor to run on
};

// A POSIX thread that gives itself its policy, priority and processor and
// locks the process's memory before it runs its entry. The creator learns
// whether these start-up steps succeeded before Create returns, so a thread
// never runs its entry with the wrong settings.
//
// The destructor neither stops nor joins: each subclass stops and joins its
// own thread in its own destructor, before the members here go.
class PosixThread {
 public:
  PosixThread(std::string name, ThreadConfig config);
  virtual ~PosixThread() = default;
  PosixThread(const PosixThread&) = delete;
  PosixThread& operator=(const PosixThread&) = delete;

  // Starts the thread and waits for its start-up steps. On failure the
  // thread has already ended and been joined, and `entry` never ran.
  Result Create(std::function<void()> entry);

  // Joins a started thread; does nothing for a thread that is not joinable.
  Result Join();

  const std::string& name() const { return name_; }

  // Applied by the new thread to itself (the first two) and to the process
  // (LockStack) before its entry runs.
  static Result SetPriority(std::int32_t priority);
  static Result SetCpuAffinity(std::int32_t cpu_index);
  static Result LockStack();

 protected:
  // Joins and logs a failure at ERROR; for the subclasses' destructors.
  void JoinLoggingFailure();

 private:
  struct StartRecord;

  static void* ThreadMain(void* argument);
  Result ApplyConfig() const;

  // Written by the new thread before it counts the start latch down, read by
  // the creator after the latch has reached zero.
  bool start_ok_ = true;
  std::string start_error_;

  pthread_t handle_{};
  bool joinable_ = false;
  std::string name_;
  ThreadConfig config_;
  std::function<void()> entry_;
};

}  // namespace zantic::scheduler
