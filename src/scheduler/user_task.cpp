#include "scheduler/user_task.hpp"

#include <utility>

namespace zantic::scheduler {

UserTask::UserTask(std::function<void()> task, const TaskConfig& config)
    : PosixThread(config.name, ThreadConfig{config.priority, config.cpu_affinity}), task_(std::move(task)) {
  ThrowIfFailed(Create([this] { Run(); }));
}

UserTask::~UserTask() {
  stop_ = true;
  // Even when the count is full, and this release dropped, the thread wakes.
  releases_.Release();
  JoinLoggingFailure();
}

void UserTask::Run() {
  try {
    while (!stop_) {
      releases_.Acquire();
      if (stop_) {
        break;
      }
      task_();
    }
  } catch (...) {
    // The user's function ends its own task; the timer and the other tasks go on.
  }
  ended_ = true;
}

}  // namespace zantic::scheduler
