#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "msgs/uvo_msgs/msg/MotionCommands.hpp"
#include "zantic/sim/tool_box.hpp"

namespace zantic::sim {

/// The robot's two request-reply services.
enum class Service { kUvo, kQel };

/// One request as the robot received it, with the robot's verdict.
struct RequestRecord {
  Service service = Service::kUvo;
  std::uint16_t cmd_id = 0;
  std::string text;
  std::vector<std::int32_t> ints;
  std::vector<float> floats;
  std::vector<std::string> strings;
  std::vector<std::uint8_t> bytes;
  SimTool tool;
  std::chrono::steady_clock::time_point received;
  /// Why the robot refused the request; empty when it carried it out. A
  /// dropped request or an injected failure leaves it empty.
  std::string refusal;
};

/// What the robot has received so far, as a condition of ActivityLog::WaitFor
/// sees it. The lists keep the newest entries up to the log's capacity; the
/// totals count everything.
struct Activity {
  std::deque<RequestRecord> requests;
  /// Source timestamps of the heartbeats: when the client wrote each, by its
  /// wall clock. Unlike reception times, a late delivery does not move them.
  std::deque<std::chrono::system_clock::time_point> heartbeats;
  std::deque<uvo_msgs::msg::MotionCommands> motion_commands;
  std::uint64_t total_requests = 0;
  std::uint64_t total_heartbeats = 0;
  /// Heartbeats whose flag was set (a client always sends it cleared).
  std::uint64_t heartbeats_with_flag_set = 0;
  std::uint64_t total_motion_commands = 0;

  /// Number of kept requests of `service` with command number `cmd_id`.
  std::size_t CountRequests(Service service, std::uint16_t cmd_id) const;
};

/// Thread-safe record of every request, heartbeat and motion command the
/// robot received, with a wait for a condition on it.
class ActivityLog {
 public:
  /// Keeps at most `capacity` entries of each kind.
  explicit ActivityLog(std::size_t capacity);

  /// Records a request, a heartbeat (written at `written`, carrying `flag`),
  /// a motion command.
  void AddRequest(RequestRecord request);
  void AddHeartbeat(std::chrono::system_clock::time_point written, bool flag);
  void AddMotionCommand(const uvo_msgs::msg::MotionCommands& command);
  /// Forgets every entry and resets the totals.
  void Clear();

  /// A copy of everything kept.
  Activity Snapshot() const;
  /// The kept requests of `service` with command number `cmd_id`, oldest first.
  std::vector<RequestRecord> Requests(Service service, std::uint16_t cmd_id) const;
  /// Number of kept requests of `service` with command number `cmd_id`.
  std::size_t CountRequests(Service service, std::uint16_t cmd_id) const;
  /// Number of heartbeats received.
  std::uint64_t heartbeat_count() const;
  /// The kept motion commands, oldest first.
  std::vector<uvo_msgs::msg::MotionCommands> motion_commands() const;

  /// Waits until `condition` holds for the activity or `timeout` has passed;
  /// returns whether it holds. The condition runs under the log's lock (it
  /// must not call back into the log) each time something is added.
  bool WaitFor(const std::function<bool(const Activity&)>& condition, std::chrono::milliseconds timeout) const;

 private:
  template <typename T>
  void Keep(std::deque<T>& kept, T entry);

  std::size_t capacity_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  Activity activity_;
};

}  // namespace zantic::sim
