/*
 * TaskFault is a one-shot timer: Strikes returns the armed kind once the robot has been busy
 * without a break for the armed time, then disarms; any idle step restarts the count.
 */
#include "zantic/sim/task_fault.hpp"

namespace zantic::sim {

void TaskFault::Arm(std::chrono::milliseconds after, Kind kind) {
  after_ = after;
  kind_ = kind;
  busy_since_.reset();
}

std::optional<TaskFault::Kind> TaskFault::Strikes(bool busy, Clock::time_point now) {
  if (!after_ || !busy) {
    busy_since_.reset();
    return std::nullopt;
  }
  if (!busy_since_) {
    busy_since_ = now;
  }
  if (now - *busy_since_ < *after_) {
    return std::nullopt;
  }
  after_.reset();
  busy_since_.reset();
  return kind_;
}

}  // namespace zantic::sim
