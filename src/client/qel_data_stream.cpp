/*
 * Keeps the newest basic and extra stream samples and converts them on demand. Each subscriber is
 * constructed with a handler and a pointer to its buffer. The handler copies that buffer into the
 * matching latest field under its own mutex, and the basic handler then raises
 * received_basic_count. Accessors lock the same mutex and read or convert the latest copy,
 * returning values, so callers never hold references into a sample that a handler may overwrite.
 */
#include "client/qel_data_stream.hpp"

#include "client/open_channel.hpp"
#include "client/stream_conversions.hpp"

namespace zantic::uvo_impl {

QELDataStream::~QELDataStream() {
  // Releasing the subscribers before taking the locks is the order the destructor relies on, so no
  // handler starts after the wait below.
  basic_subscriber_.reset();
  extra_subscriber_.reset();
  // A handler that was already running when its reader went away finishes first.
  std::scoped_lock wait_for_handlers(basic_mutex_, extra_mutex_);
}

RpcResult QELDataStream::Init(const middleware2::RealtimeUdpNode& node, const std::string& topic_suffix) {
  // Each subscriber is followed by a kChannelSetUpPause, so Init takes at least 200 ms for the two
  // of them.
  basic_subscriber_ = OpenChannel<BasicSubscriber>(
      kCreatingSubscriberLine, topic_prefix::kBasicStreamData, topic_suffix, node.participant(),
      [](BasicSubscriber& subscriber) { subscriber.InitRealtime(); }, kChannelSetUpPause, [this] { OnBasicData(); },
      &basic_buffer_, 1U);
  extra_subscriber_ = OpenChannel<ExtraSubscriber>(
      kCreatingSubscriberLine, topic_prefix::kExtraStreamData, topic_suffix, node.participant(),
      [](ExtraSubscriber& subscriber) { subscriber.InitRealtime(); }, kChannelSetUpPause, [this] { OnExtraData(); },
      &extra_buffer_, 1U);
  return Succeeded();
}

void QELDataStream::OnBasicData() {
  {
    std::lock_guard lock(basic_mutex_);
    basic_latest_ = basic_buffer_;
  }
  // The count rises after the copy and outside the lock, so the handler holds basic_mutex_ only
  // for the copy itself.
  received_basic_count.fetch_add(1);
}

void QELDataStream::OnExtraData() {
  std::lock_guard lock(extra_mutex_);
  extra_latest_ = extra_buffer_;
}

std::uint16_t QELDataStream::secondary_status() const {
  std::lock_guard lock(basic_mutex_);
  return basic_latest_.status().secondary_status();
}

std::int16_t QELDataStream::primary_status() const {
  std::lock_guard lock(basic_mutex_);
  return basic_latest_.status().primary_status();
}

std::uint64_t QELDataStream::status_flags() const {
  std::lock_guard lock(basic_mutex_);
  return StatusFlagsWord(basic_latest_.status().status_flags());
}

StatusWords QELDataStream::status_words() const {
  std::lock_guard lock(basic_mutex_);
  // One lock for all three words keeps them from the same sample, which three separate accessor
  // calls would not guarantee.
  const auto& status = basic_latest_.status();
  return {status.primary_status(), status.secondary_status(), StatusFlagsWord(status.status_flags())};
}

std::array<bool, 18> QELDataStream::digital_inputs() const {
  std::lock_guard lock(basic_mutex_);
  return basic_latest_.status().digital_inputs();
}

uvo::RobotStates QELDataStream::states() const {
  uvo::RobotStates states;
  {
    std::lock_guard lock(basic_mutex_);
    states = ToRobotStates(basic_latest_);
  }
  // The rotation works on the local copy after the lock is released, which keeps the handler's
  // wait short.
  RotateWrenchesToWorld(states);
  return states;
}

uvo::RobotActions QELDataStream::actions() const {
  uvo::RobotActions actions{};
  {
    std::lock_guard lock(basic_mutex_);
    ReadTorqueTargets(basic_latest_, actions);
  }
  {
    // The two mutexes are taken one after the other and never nested, so the basic and extra parts
    // may come from different samples.
    std::lock_guard lock(extra_mutex_);
    ReadTargets(extra_latest_, actions);
  }
  return actions;
}

}  // namespace zantic::uvo_impl
