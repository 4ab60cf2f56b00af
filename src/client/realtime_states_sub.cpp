/*
 * Keeps the latest real-time states sample behind one mutex. The subscriber's handler copies its
 * receive buffer into latest_ under the lock, and only after that raises the received count. Each
 * accessor reads one field of latest_ under the same lock. The destructor drops the subscriber
 * before taking the lock, so a handler already running finishes before the members are destroyed.
 */
#include "client/realtime_states_sub.hpp"

#include "client/open_channel.hpp"

namespace zantic::uvo_impl {

RealtimeStatesSub::~RealtimeStatesSub() {
  subscriber_.reset();
  // A handler that was already running when the reader went away finishes first.
  std::lock_guard wait_for_handler(mutex_);
}

RpcResult RealtimeStatesSub::Init(const middleware2::RealtimeUdpNode& node, const std::string& topic_suffix) {
  subscriber_ = OpenChannel<Subscriber>(
      kCreatingSubscriberLine, topic_prefix::kRealtimeStates, topic_suffix, node.participant(),
      [](Subscriber& subscriber) { subscriber.InitRealtime(); }, kChannelSetUpPause, [this] { OnStatesReceived(); },
      &buffer_, 1U);
  return Succeeded();
}

void RealtimeStatesSub::OnStatesReceived() {
  {
    std::lock_guard lock(mutex_);
    latest_ = buffer_;
  }
  // Counted after the copy has left the lock, so a reader that sees the new count finds latest_
  // already holding that sample.
  received_states_count.fetch_add(1);
}

std::int64_t RealtimeStatesSub::timeliness_failure_count() const {
  std::lock_guard lock(mutex_);
  return latest_.control_states().timeliness_failure_count();
}

bool RealtimeStatesSub::busy() const {
  std::lock_guard lock(mutex_);
  return latest_.control_states().busy();
}

int RealtimeStatesSub::mode() const {
  std::lock_guard lock(mutex_);
  return latest_.control_states().mode();
}

uvo::GripperStates RealtimeStatesSub::gripper_states() const {
  std::lock_guard lock(mutex_);
  const auto& gripper = latest_.gripper_data();
  return {gripper.width(), gripper.force(), gripper.is_moving()};
}

}  // namespace zantic::uvo_impl
