#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include <fastdds/dds/domain/DomainParticipant.hpp>

#include "middleware/fastdds_publisher.hpp"
#include "middleware/fastdds_subscriber.hpp"
#include "middleware/reply_wait_limit.hpp"

namespace zantic::middleware2 {

/// Blocking remote procedure calls over two DDS topics: a request written on
/// "rt/" + name + "_request", the first reply read on "rt/" + name + "_reply"
/// while the call waits. Replies are not matched to requests here: the caller
/// checks what the reply echoes. `Req` and `Rep` are the type-support classes
/// of the request and reply messages. Must be destroyed after its last call
/// has returned and before the node that owns the participant.
template <class Req, class Rep>
class FastDDSRpcClient {
 public:
  using Request = typename Req::type;
  using Reply = typename Rep::type;

  /// Creates the reliable request writer and reply reader (keep-last 10 each) on
  /// `participant` (not owned); returns no earlier than 200 ms later.
  /// @throws std::runtime_error of FastDDSPublisher::Init or FastDDSSubscriber::Init.
  FastDDSRpcClient(eprosima::fastdds::dds::DomainParticipant* participant, const std::string& name)
      : publisher_(participant, name + "_request"),
        subscriber_(participant, name + "_reply", [this] { OnReply(); }, &reply_buffer_, 1) {
    publisher_.Init(kHistoryDepth);
    std::this_thread::sleep_for(kSettlePause);
    subscriber_.Init(kHistoryDepth);
    std::this_thread::sleep_for(kSettlePause);
  }

  /// Releases the reply reader first, so that no reply is handled any more,
  /// then the request writer.
  virtual ~FastDDSRpcClient() = default;

  FastDDSRpcClient(const FastDDSRpcClient&) = delete;
  FastDDSRpcClient& operator=(const FastDDSRpcClient&) = delete;

  /// Sends `req` and waits up to `timeout_sec` seconds (whole milliseconds,
  /// rounded down; no limit for infinity) for the first reply to arrive.
  /// Concurrent calls are served one after the other.
  /// @return true with the reply copied into `rep`; false, with `rep` unchanged,
  ///         when the request was not accepted or no reply came in time.
  /// @throws std::invalid_argument "timeout_sec must be greater than 0" for a
  ///         time-out below the machine epsilon or NaN; nothing is sent then.
  bool Call(const Request& req, Reply& rep, double timeout_sec) {
    std::lock_guard call_lock(request_mutex_);
    const std::optional<std::chrono::milliseconds> wait_limit = ReplyWaitLimit(timeout_sec);
    // Armed before the write, so that even the fastest reply is taken.
    SetWaiting(true);
    if (!publisher_.Publish(req)) {
      SetWaiting(false);
      return false;
    }
    std::unique_lock reply_lock(reply_mutex_);
    if (!WaitForReply(reply_lock, wait_limit)) {
      waiting_ = false;
      return false;
    }
    rep = reply_slot_;
    return true;
  }

 private:
  static constexpr int kHistoryDepth = 10;
  static constexpr std::chrono::milliseconds kSettlePause{100};

  /// Arms (true) or disarms (false) the call for the next reply.
  void SetWaiting(bool waiting) {
    std::lock_guard lock(reply_mutex_);
    waiting_ = waiting;
  }

  /// Waits, with `lock` held on `reply_mutex_`, for the reply of the armed call.
  /// Returns whether it came within the limit; the call is still armed when not.
  bool WaitForReply(std::unique_lock<std::mutex>& lock, const std::optional<std::chrono::milliseconds>& wait_limit) {
    const auto replied = [this] { return !waiting_; };
    if (!wait_limit) {
      reply_arrived_.wait(lock, replied);
      return true;
    }
    return reply_arrived_.wait_for(lock, *wait_limit, replied);
  }

  /// Runs on the reception thread after a reply sample was taken into
  /// `reply_buffer_`. Only the first reply of a waiting call counts; any other
  /// stays in the buffer without effect.
  void OnReply() {
    // Notified under the lock: the call may return, and its client go, as soon
    // as the lock is free.
    std::lock_guard lock(reply_mutex_);
    if (!waiting_) {
      return;
    }
    std::swap(reply_slot_, reply_buffer_);
    waiting_ = false;
    reply_arrived_.notify_one();
  }

  // Declared before the endpoints, so that they outlive the reply reader.
  Reply reply_buffer_;  // written by the reply reader's listener only
  Reply reply_slot_;    // the reply handed to the waiting call
  bool waiting_ = false;      // armed for a reply; cleared by the reply taken
  std::mutex reply_mutex_;    // guards reply_slot_ and waiting_
  std::condition_variable reply_arrived_;
  std::mutex request_mutex_;  // held for the whole of each call
  // The reply reader is declared last, so that it goes first.
  FastDDSPublisher<Req> publisher_;
  FastDDSSubscriber<Rep> subscriber_;
};

}  // namespace zantic::middleware2
