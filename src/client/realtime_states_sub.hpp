#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "client/rpc_result.hpp"
#include "middleware/fastdds_subscriber.hpp"
#include "middleware/realtime_udp_node.hpp"
#include "msgs/uvo_msgs/msg/RealtimeStates.hpp"
#include "zantic/uvo/data.hpp"

namespace zantic::uvo_impl {

/// The robot's real-time states: keeps the latest sample (busy flag,
/// control mode, count of late real-time commands, gripper state) and counts
/// the samples received, the connection monitor's sign of life. Before the
/// first sample every accessor reports zero or false.
class RealtimeStatesSub {
 public:
  using Subscriber = middleware2::FastDDSSubscriber<uvo_msgs::msg::RealtimeStatesPubSubType>;

  RealtimeStatesSub() = default;
  RealtimeStatesSub(const RealtimeStatesSub&) = delete;
  RealtimeStatesSub& operator=(const RealtimeStatesSub&) = delete;
  /// Releases the subscriber first, then waits for a handler still running.
  virtual ~RealtimeStatesSub();

  /// Subscribes to "zantic_uvo/rt_states/" + `topic_suffix` (best effort,
  /// latest sample). DDS failures are thrown as the middleware's std::runtime_error.
  RpcResult Init(const middleware2::RealtimeUdpNode& node, const std::string& topic_suffix);

  /// Handler of the subscriber: copies the received sample, then counts it.
  void OnStatesReceived();

  /// The robot's cumulative count of real-time commands that arrived too late.
  std::int64_t timeliness_failure_count() const;
  /// Whether the robot is busy executing.
  bool busy() const;
  /// The robot's current control mode, signed.
  int mode() const;
  /// Width and force of the gripper (widened) and whether it moves.
  uvo::GripperStates gripper_states() const;

  /// Samples handled since creation; never decreases. A reader that sees a
  /// new count finds the new sample in place.
  std::atomic<std::uint64_t> received_states_count{0};

 private:
  uvo_msgs::msg::RealtimeStates buffer_;
  uvo_msgs::msg::RealtimeStates latest_;
  std::shared_ptr<Subscriber> subscriber_;
  mutable std::mutex mutex_;
};

}  // namespace zantic::uvo_impl
