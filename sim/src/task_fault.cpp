#include "zantic/sim/task_fault.hpp"

namespace zantic::sim {

void TaskFault::Arm(std::chrono::milliseconds after) {
  after_ = after;
  busy_since_.reset();
}

bool TaskFault::Strikes(bool busy, Clock::time_point now) {
  if (!after_ || !busy) {
    busy_since_.reset();
    return false;
  }
  if (!busy_since_) {
    busy_since_ = now;
  }
  if (now - *busy_since_ < *after_) {
    return false;
  }
  after_.reset();
  busy_since_.reset();
  return true;
}

}  // namespace zantic::sim
