#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/logger.hpp"
#include "client/rpc_result.hpp"
#include "middleware/default_node.hpp"
#include "middleware/fastdds_subscriber.hpp"
#include "msgs/zantic_qel_msgs/msg/EventLog.hpp"
#include "zantic/uvo/data.hpp"

namespace zantic::uvo_impl {

/// Events the event log keeps: as many as the logger's history, so that a
/// robot that reports fast or for weeks cannot exhaust the memory.
inline constexpr std::size_t kEventLogCapacity = base::Logger::kHistoryCapacity;

/// The robot's event log: keeps the most recent kEventLogCapacity events
/// received since the client started, oldest first, stamped with the time of
/// reception, and echoes each to the console as "[Event Log] [<id>]
/// <description>" at the level of its severity (information, warning, error,
/// critical; unknown levels are kept but not printed). The stored texts are
/// the robot's bytes, each cut at kMaxEventTextLength; the console line shows
/// the description with its control characters escaped, cut at
/// kMaxEventTextLength printable bytes (base::PrintableExcerpt), so that the
/// line splits no escape, stays within the logger's kMaxMessageLength and its
/// cut marker names the size that the robot sent. The memory of the log is
/// thus bounded: at most about 10000 times four cut texts.
class QELLogEvent {
 public:
  using Subscriber = middleware2::FastDDSSubscriber<zantic_qel_msgs::msg::EventLogPubSubType>;

  QELLogEvent() = default;
  QELLogEvent(const QELLogEvent&) = delete;
  QELLogEvent& operator=(const QELLogEvent&) = delete;
  /// Releases the subscriber first, then waits for a handler still running.
  virtual ~QELLogEvent();

  /// Subscribes to "zantic_qel/robot_log/" + `topic_suffix` (reliable,
  /// depth 10). DDS failures are thrown as the middleware's std::runtime_error.
  RpcResult Init(const middleware2::DefaultNode& node, const std::string& topic_suffix);

  /// Handler of the subscriber: Receive of the sample taken into the buffer.
  void OnEventLog();

  /// Stores the event of `sample` (its texts cut, see ToRobotEvent), dropping
  /// the oldest beyond kEventLogCapacity, then logs it.
  void Receive(const zantic_qel_msgs::msg::EventLog& sample);

  /// A copy of the events kept, oldest first.
  std::vector<uvo::RobotEvent> events() const;

 private:
  zantic_qel_msgs::msg::EventLog buffer_;
  std::shared_ptr<Subscriber> subscriber_;
  std::deque<uvo::RobotEvent> events_;
  mutable std::mutex mutex_;
};

}  // namespace zantic::uvo_impl
