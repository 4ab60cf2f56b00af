/*
 * Records what the simulated robot receives (service requests, heartbeat write times and motion
 * commands), each kind in its own deque under one mutex. Every add keeps the entry, drops the
 * oldest once the kind holds capacity_ entries, bumps a running total that never shrinks, then
 * wakes WaitFor callers. Queries copy under the lock, so callers never see a half-updated
 * Activity.
 */
#include "zantic/sim/activity_log.hpp"

#include <algorithm>

namespace zantic::sim {

std::size_t Activity::CountRequests(Service service, std::uint16_t cmd_id) const {
  return static_cast<std::size_t>(std::count_if(requests.begin(), requests.end(), [&](const RequestRecord& request) {
    return request.service == service && request.cmd_id == cmd_id;
  }));
}

// A capacity of 0 becomes 1, so Keep never calls pop_front on an empty deque.
ActivityLog::ActivityLog(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

template <typename T>
void ActivityLog::Keep(std::deque<T>& kept, T entry) {
  // With capacity 3 and three entries kept, a fourth drops the first and the deque stays at 3.
  if (kept.size() == capacity_) {
    kept.pop_front();
  }
  kept.push_back(std::move(entry));
}

void ActivityLog::AddRequest(RequestRecord request) {
  {
    const std::lock_guard lock(mutex_);
    Keep(activity_.requests, std::move(request));
    ++activity_.total_requests;
  }
  // Notifies after the lock is released; each waiter rechecks its condition under the lock.
  changed_.notify_all();
}

void ActivityLog::AddHeartbeat(std::chrono::system_clock::time_point written, bool flag) {
  {
    const std::lock_guard lock(mutex_);
    Keep(activity_.heartbeats, written);
    ++activity_.total_heartbeats;
    // Counts across every heartbeat received, including those already dropped from the deque.
    activity_.heartbeats_with_flag_set += flag ? 1 : 0;
  }
  changed_.notify_all();
}

void ActivityLog::AddMotionCommand(const uvo_msgs::msg::MotionCommands& command) {
  {
    const std::lock_guard lock(mutex_);
    Keep(activity_.motion_commands, command);
    ++activity_.total_motion_commands;
  }
  changed_.notify_all();
}

void ActivityLog::Clear() {
  const std::lock_guard lock(mutex_);
  activity_ = Activity{};
}

Activity ActivityLog::Snapshot() const {
  const std::lock_guard lock(mutex_);
  return activity_;
}

std::vector<RequestRecord> ActivityLog::Requests(Service service, std::uint16_t cmd_id) const {
  const std::lock_guard lock(mutex_);
  std::vector<RequestRecord> matching;
  std::copy_if(activity_.requests.begin(), activity_.requests.end(), std::back_inserter(matching),
               [&](const RequestRecord& request) { return request.service == service && request.cmd_id == cmd_id; });
  return matching;
}

std::size_t ActivityLog::CountRequests(Service service, std::uint16_t cmd_id) const {
  const std::lock_guard lock(mutex_);
  return activity_.CountRequests(service, cmd_id);
}

std::uint64_t ActivityLog::heartbeat_count() const {
  const std::lock_guard lock(mutex_);
  return activity_.total_heartbeats;
}

std::vector<uvo_msgs::msg::MotionCommands> ActivityLog::motion_commands() const {
  const std::lock_guard lock(mutex_);
  return {activity_.motion_commands.begin(), activity_.motion_commands.end()};
}

bool ActivityLog::WaitFor(const std::function<bool(const Activity&)>& condition,
                          std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // The condition is checked before any wait and after each wake-up; on timeout this returns its
  // last result.
  return changed_.wait_for(lock, timeout, [&] { return condition(activity_); });
}

}  // namespace zantic::sim
