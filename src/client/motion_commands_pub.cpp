/*
 * Fills one reused MotionCommands message under a mutex and writes it through a real-time
 * publisher. Each Send method loads its command shape into message_, stamps it with the next
 * count, the mode and the joint count, and then publishes. All of this happens while holding
 * mutex_, so concurrent senders cannot interleave their loads and counts are handed out in call
 * order. Init must run first; until then Publish reports a failure and logs it.
 */
#include "client/motion_commands_pub.hpp"

#include "base/logger.hpp"
#include "client/motion_command_message.hpp"
#include "client/open_channel.hpp"

namespace zantic::uvo_impl {

RpcResult MotionCommandsPub::Init(const middleware2::RealtimeUdpNode& node, const std::string& topic_suffix) {
  publisher_ = OpenChannel<Publisher>(
      kCreatingPublisherLine, topic_prefix::kMotionCommands, topic_suffix, node.participant(),
      [](Publisher& publisher) { publisher.InitRealtime(true); }, kChannelSetUpPause);
  return Succeeded();
}

void MotionCommandsPub::SetDoF(std::size_t joint_count) {
  std::lock_guard lock(mutex_);
  joint_count_ = joint_count;
}

void MotionCommandsPub::ResetCommands() {
  std::lock_guard lock(mutex_);
  // Assigning a fresh message discards whatever the message had grown to, so the next command of
  // any shape builds it up again.
  message_ = uvo_msgs::msg::MotionCommands();
  command_counter_ = 0;
}

RpcResult MotionCommandsPub::SendJointCommands(std::int32_t mode, const uvo_msgs::msg::JointCmd& cmd) {
  std::lock_guard lock(mutex_);
  LoadJointCommand(message_, cmd);
  StampCommands(mode);
  return Publish();
}

RpcResult MotionCommandsPub::SendCartesianCommands(std::int32_t mode, const uvo_msgs::msg::CartesianCmd& cmd) {
  std::lock_guard lock(mutex_);
  LoadCartesianCommand(message_, cmd);
  StampCommands(mode);
  return Publish();
}

RpcResult MotionCommandsPub::SendMultiCartesianCommands(std::int32_t mode,
                                                        const std::vector<uvo_msgs::msg::CartesianCmd>& waypoints,
                                                        const std::vector<std::vector<float>>& joint_pos) {
  std::lock_guard lock(mutex_);
  LoadWaypoints(message_, waypoints, joint_pos);
  StampCommands(mode);
  return Publish();
}

void MotionCommandsPub::StampCommands(std::int32_t mode) {
  // Pre-increment means the first command after construction or ResetCommands carries 1, and the
  // count advances even when the following Publish fails.
  StampCommand(message_, ++command_counter_, mode, joint_count_);
}

RpcResult MotionCommandsPub::Publish() {
  // A null publisher, when Init was never called, counts as a failed write instead of being
  // dereferenced.
  if (publisher_ != nullptr && publisher_->Publish(message_)) {
    return Succeeded();
  }
  base::Logger::instance().log(base::LogLevel::ERROR, kPublishFailedMessage);
  return Failed(std::string(kPublishFailedMessage));
}

}  // namespace zantic::uvo_impl
