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
#include "middleware/peer_match.hpp"
#include "middleware/reply_wait_limit.hpp"

namespace zantic::middleware2 {

/// Blocking remote procedure calls over two DDS topics: a request written on
/// "rt/" + name + "_request", a reply read on "rt/" + name + "_reply" while the
/// call waits. Which replies answer a call is the caller's to say: it hands
/// the call an acceptance test, and replies that fail it (answers to other
/// calls, late answers to earlier ones) are ignored. `Req` and `Rep` are the
/// type-support classes of the request and reply messages. Must be destroyed
/// after its last call has returned and before the node that owns the
/// participant.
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
  /// rounded down; no limit for infinity) for a reply that `accepts`. Within
  /// that time the request is held back until both endpoints have matched the
  /// service's, as discovery may still be under way; when the time runs out
  /// first, the call fails without writing the request, so that the service
  /// never carries out a request whose caller was told it failed. `accepts`
  /// is a callable taking `const Reply&` and returning bool, run on the
  /// reception thread for each reply that arrives while this call waits. A
  /// rejected reply is ignored and the call waits on for the rest of its time.
  /// Concurrent calls are served one after the other.
  /// @return true with the accepted reply copied into `rep`; false, with `rep`
  ///         unchanged, when the service's endpoints did not match in time
  ///         (nothing written), the request was not accepted or no reply that
  ///         passes the test came in time.
  /// @throws std::invalid_argument "timeout_sec must be greater than 0" for a
  ///         time-out below the machine epsilon or NaN; nothing is sent then.
  template <class Accepts>
  bool Call(const Request& req, Reply& rep, double timeout_sec, const Accepts& accepts) {
    std::lock_guard call_lock(request_mutex_);
    const std::optional<Clock::time_point> deadline = Deadline(ReplyWaitLimit(timeout_sec));
    // Both endpoints are volatile: a request written before the service's
    // reader matched the writer, like a reply written before the reader
    // matched the service's writer, would never arrive. Part of the call's time
    // goes to the wait; a request written once it has run out would wait for
    // no reply, and the service might still carry it out.
    if (!WaitForMatch([this] { return PeersMatched(); }, deadline)) {
      return false;
    }
    // Armed before the write, so that even the fastest reply is taken.
    Arm(Acceptance::Of(accepts));
    if (!publisher_.Publish(req)) {
      Arm(std::nullopt);
      return false;
    }
    std::unique_lock reply_lock(reply_mutex_);
    if (!WaitForReply(reply_lock, deadline)) {
      acceptance_.reset();
      return false;
    }
    rep = reply_slot_;
    return true;
  }

  /// Call that takes the first reply to arrive while it waits.
  bool Call(const Request& req, Reply& rep, double timeout_sec) {
    return Call(req, rep, timeout_sec, [](const Reply&) { return true; });
  }

 private:
  using Clock = std::chrono::steady_clock;

  static constexpr int kHistoryDepth = 10;
  static constexpr std::chrono::milliseconds kSettlePause{100};

  /// The acceptance test of the waiting call: a reference to the caller's
  /// callable, which outlives the call.
  struct Acceptance {
    const void* test;
    bool (*run)(const void* test, const Reply& reply);

    template <class Accepts>
    static Acceptance Of(const Accepts& accepts) {
      return {&accepts, [](const void* test, const Reply& reply) -> bool {
                return (*static_cast<const Accepts*>(test))(reply);
              }};
    }

    bool operator()(const Reply& reply) const { return run(test, reply); }
  };

  /// Arms the call for the replies that pass `acceptance`, or disarms it
  /// (nullopt).
  void Arm(std::optional<Acceptance> acceptance) {
    std::lock_guard lock(reply_mutex_);
    acceptance_ = acceptance;
  }

  /// The end of a call that may wait `wait_limit` from now; none without a limit.
  static std::optional<Clock::time_point> Deadline(const std::optional<std::chrono::milliseconds>& wait_limit) {
    if (!wait_limit) {
      return std::nullopt;
    }
    return Clock::now() + *wait_limit;
  }

  /// Whether the request writer has matched a reader and the reply reader a
  /// writer: the service's endpoints, as far as this participant can tell.
  bool PeersMatched() const { return HasMatchedReader(*publisher_.writer()) && subscriber_.matched_writers() > 0; }

  /// Waits, with `lock` held on `reply_mutex_`, for the reply of the armed call.
  /// Returns whether it came before the deadline; the call is still armed when not.
  bool WaitForReply(std::unique_lock<std::mutex>& lock, const std::optional<Clock::time_point>& deadline) {
    const auto replied = [this] { return !acceptance_; };
    if (!deadline) {
      reply_arrived_.wait(lock, replied);
      return true;
    }
    return reply_arrived_.wait_until(lock, *deadline, replied);
  }

  /// Runs on the reception thread after a reply sample was taken into
  /// `reply_buffer_`. Only the first reply that the waiting call accepts
  /// counts; any other stays in the buffer without effect.
  void OnReply() {
    // Notified under the lock: the call may return, and its client go, as soon
    // as the lock is free.
    std::lock_guard lock(reply_mutex_);
    if (!acceptance_ || !(*acceptance_)(reply_buffer_)) {
      return;
    }
    std::swap(reply_slot_, reply_buffer_);
    acceptance_.reset();
    reply_arrived_.notify_one();
  }

  // Declared before the endpoints, so that they outlive the reply reader.
  Reply reply_buffer_;  // written by the reply reader's listener only
  Reply reply_slot_;    // the reply handed to the waiting call
  // Set while a call waits (armed for a reply); cleared by the reply taken.
  std::optional<Acceptance> acceptance_;
  std::mutex reply_mutex_;    // guards reply_slot_ and acceptance_
  std::condition_variable reply_arrived_;
  std::mutex request_mutex_;  // held for the whole of each call
  // The reply reader is declared last, so that it goes first.
  FastDDSPublisher<Req> publisher_;
  FastDDSSubscriber<Rep> subscriber_;
};

}  // namespace zantic::middleware2
