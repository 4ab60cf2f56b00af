#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "scheduler/posix_thread.hpp"
#include "scheduler/release_count.hpp"

namespace zantic::scheduler {

// Name and scheduling of one user task.
struct TaskConfig {
  std::string name;
  std::int32_t priority = 0;       // as ThreadConfig::priority
  std::int32_t cpu_affinity = -1;  // as ThreadConfig::cpu_affinity
};

// The thread that runs one of the user's periodic functions: it calls the
// function once per release. Releases are counted, never merged, so a
// function that overruns its interval is called back to back until it has
// caught up; only beyond ReleaseCount::kMax pending releases are further ones
// dropped. An exception from the function ends the thread silently.
class UserTask : public PosixThread {
 public:
  // Starts the task's thread; throws std::runtime_error with the start-up
  // failure's message when the thread cannot get its settings.
  UserTask(std::function<void()> task, const TaskConfig& config);

  // Stops and joins the thread; a call of the function in progress is
  // waited for, not interrupted.
  ~UserTask() override;

  // Lets the thread call the function once more. Never blocks.
  void Release() { releases_.Release(); }

  // True once the thread has left its loop (the function threw); releasing
  // an ended task is pointless.
  bool ended() const { return ended_.load(); }

 private:
  void Run();

  std::function<void()> task_;
  ReleaseCount releases_;
  std::atomic<bool> ended_{false};
  std::atomic<bool> stop_{false};
};

}  // namespace zantic::scheduler
