#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "client/rpc_result.hpp"
#include "middleware/fastdds_publisher.hpp"
#include "middleware/realtime_udp_node.hpp"
#include "msgs/uvo_msgs/msg/MotionCommands.hpp"

namespace zantic::uvo_impl {

/// Writes the robot's motion commands on "zantic_uvo/motion_commands/" +
/// suffix, best effort and synchronously on the caller's thread, without a
/// reply. One message is reused for every command: each sender fills its own
/// part, clears the others, stamps the next count and the control mode, pads
/// the joint sequences to the joint count and writes it, all under one lock.
/// Once the message has grown to a command's shape, sending another of that
/// shape allocates nothing in this class.
class MotionCommandsPub {
 public:
  using Publisher = middleware2::FastDDSPublisher<uvo_msgs::msg::MotionCommandsPubSubType>;

  /// Text of a failed write, also logged at ERROR.
  static constexpr std::string_view kPublishFailedMessage =
      "[zantic::uvo::Robot] Failed to publish motion commands message";

  MotionCommandsPub() = default;
  MotionCommandsPub(const MotionCommandsPub&) = delete;
  MotionCommandsPub& operator=(const MotionCommandsPub&) = delete;
  virtual ~MotionCommandsPub() = default;

  /// Creates the real-time publisher. DDS failures are thrown as the
  /// middleware's std::runtime_error.
  RpcResult Init(const middleware2::RealtimeUdpNode& node, const std::string& topic_suffix);

  /// Sets the length of every joint sequence sent (the robot's joint count).
  void SetDoF(std::size_t joint_count);

  /// Starts afresh: an empty message and the count back at 0, so that the
  /// next command carries count 1.
  void ResetCommands();

  /// Sends a joint command for control mode `mode`.
  /// @return success, or kPublishFailedMessage when the write fails or no
  ///         publisher was created (the count is consumed either way).
  RpcResult SendJointCommands(std::int32_t mode, const uvo_msgs::msg::JointCmd& cmd);

  /// Sends a Cartesian command for control mode `mode`; results as SendJointCommands.
  RpcResult SendCartesianCommands(std::int32_t mode, const uvo_msgs::msg::CartesianCmd& cmd);

  /// Sends a multi-waypoint Cartesian command with the joint positions of
  /// each waypoint; results as SendJointCommands.
  RpcResult SendMultiCartesianCommands(std::int32_t mode, const std::vector<uvo_msgs::msg::CartesianCmd>& waypoints,
                                       const std::vector<std::vector<float>>& joint_pos);

 private:
  // Both run with the mutex held.
  void StampCommands(std::int32_t mode);
  RpcResult Publish();

  std::shared_ptr<Publisher> publisher_;
  uvo_msgs::msg::MotionCommands message_;
  std::int64_t command_counter_ = 0;
  std::size_t joint_count_ = 0;
  std::mutex mutex_;
};

}  // namespace zantic::uvo_impl
