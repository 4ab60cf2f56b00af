#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "client/rpc_result.hpp"
#include "client/status_words.hpp"
#include "middleware/fastdds_subscriber.hpp"
#include "middleware/realtime_udp_node.hpp"
#include "msgs/zantic_qel_msgs/msg/AllBasicStreamData.hpp"
#include "msgs/zantic_qel_msgs/msg/AllExtraStreamData.hpp"
#include "zantic/uvo/data.hpp"

namespace zantic::uvo_impl {

/// The data service's basic and extra stream data: keeps the latest sample
/// of each and turns it, on request, into the robot's states, actions and
/// status words. Before the first sample (and in a client that never
/// subscribed) every accessor reports zeros and empty vectors.
class QELDataStream {
 public:
  using BasicSubscriber = middleware2::FastDDSSubscriber<zantic_qel_msgs::msg::AllBasicStreamDataPubSubType>;
  using ExtraSubscriber = middleware2::FastDDSSubscriber<zantic_qel_msgs::msg::AllExtraStreamDataPubSubType>;

  QELDataStream() = default;
  QELDataStream(const QELDataStream&) = delete;
  QELDataStream& operator=(const QELDataStream&) = delete;
  /// Releases both subscribers first, then waits for a handler still running.
  virtual ~QELDataStream();

  /// Subscribes to "zantic_qel/basic_stream_data/" and then
  /// "zantic_qel/extra_stream_data/" + `topic_suffix` (best effort, latest
  /// sample). DDS failures are thrown as the middleware's std::runtime_error.
  RpcResult Init(const middleware2::RealtimeUdpNode& node, const std::string& topic_suffix);

  /// Handler of the basic subscriber: copies the received sample, then counts it.
  void OnBasicData();
  /// Handler of the extra subscriber: copies the received sample.
  void OnExtraData();

  /// Robot operation-state code (13 to 15 mean a fault).
  std::uint16_t secondary_status() const;
  /// Safety-state code, signed.
  std::int16_t primary_status() const;
  /// The eight status flags, flag i in byte i (each byte 0 or 1).
  std::uint64_t status_flags() const;
  /// The three status words of the latest basic sample, read together.
  StatusWords status_words() const;
  /// The 18 digital inputs.
  std::array<bool, 18> digital_inputs() const;
  /// The measured states of the latest basic sample, with the external
  /// wrenches also expressed in the world frame.
  uvo::RobotStates states() const;
  /// The desired torques of the latest basic sample and the targets of the
  /// latest extra sample (the two may come from different moments).
  uvo::RobotActions actions() const;

  /// Basic samples handled since creation; never decreases. The connection
  /// monitor's sign of life of the status words. A reader that sees a new
  /// count finds the new sample in place.
  std::atomic<std::uint64_t> received_basic_count{0};

 private:
  zantic_qel_msgs::msg::AllBasicStreamData basic_buffer_;
  zantic_qel_msgs::msg::AllBasicStreamData basic_latest_;
  zantic_qel_msgs::msg::AllExtraStreamData extra_buffer_;
  zantic_qel_msgs::msg::AllExtraStreamData extra_latest_;
  std::shared_ptr<BasicSubscriber> basic_subscriber_;
  std::shared_ptr<ExtraSubscriber> extra_subscriber_;
  mutable std::mutex basic_mutex_;
  mutable std::mutex extra_mutex_;
};

}  // namespace zantic::uvo_impl
