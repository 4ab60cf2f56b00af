#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fastdds/dds/core/status/StatusMask.hpp>
#include <fastdds/dds/core/status/SubscriptionMatchedStatus.hpp>
#include <fastdds/dds/domain/DomainParticipant.hpp>
#include <fastdds/dds/domain/DomainParticipantFactory.hpp>
#include <fastdds/dds/publisher/DataWriter.hpp>
#include <fastdds/dds/publisher/Publisher.hpp>
#include <fastdds/dds/subscriber/DataReader.hpp>
#include <fastdds/dds/subscriber/DataReaderListener.hpp>
#include <fastdds/dds/subscriber/SampleInfo.hpp>
#include <fastdds/dds/subscriber/Subscriber.hpp>
#include <fastdds/dds/topic/Topic.hpp>
#include <fastdds/dds/topic/TypeSupport.hpp>

#include "zantic/sim/dds_endpoints.hpp"

namespace zantic::sim {

/// The answering side of a request-reply service, on a DDS participant of its
/// own: it reads requests from one topic and writes what its handler decides
/// on another. The handler may answer at once, after a delay, twice, or not at
/// all. Endpoints are reliable, volatile and keep the last 10 samples, like
/// those of the library's request-reply client. `RequestSupport` and
/// `ReplySupport` are type-support classes (`::type` is the message). Header
/// only, so that programs without the simulated robot's library can use it.
template <class RequestSupport, class ReplySupport>
class RpcResponder {
 public:
  using Request = typename RequestSupport::type;
  using Reply = typename ReplySupport::type;

  /// One reply, written `delay` after its request was taken.
  struct ScheduledReply {
    std::chrono::nanoseconds delay{0};
    Reply reply;
  };
  /// Decides the replies to one request, in order; none to stay silent.
  /// Runs on the DDS reception thread, one request at a time.
  using Handler = std::function<std::vector<ScheduledReply>(const Request&)>;

  /// Where the responder lives and listens.
  struct Endpoints {
    std::uint32_t domain_id = 0;
    /// IPv4 addresses of the interfaces the UDP transport may use (for example "127.0.0.1").
    std::vector<std::string> interface_whitelist;
    /// Full DDS topic names, taken literally.
    std::string request_topic;
    std::string reply_topic;
  };

  /// Creates the participant, the request reader and the reply writer.
  /// @throws std::runtime_error when an entity cannot be created.
  RpcResponder(const Endpoints& endpoints, Handler handler)
      : handler_(std::move(handler)), listener_(*this), delayed_writer_([this] { WriteDelayedReplies(); }) {
    try {
      CreateEntities(endpoints);
    } catch (...) {
      Shutdown();
      throw;
    }
  }

  /// Stops the delayed replies still pending and deletes every DDS entity.
  ~RpcResponder() { Shutdown(); }

  RpcResponder(const RpcResponder&) = delete;
  RpcResponder& operator=(const RpcResponder&) = delete;

  /// Replaces the handler for the requests that arrive from now on.
  void SetHandler(Handler handler) {
    std::lock_guard lock(handler_mutex_);
    handler_ = std::move(handler);
  }

  /// Number of valid requests taken so far.
  std::uint64_t requests_received() const { return requests_received_.load(); }

  /// Number of request writers the request reader has matched: the clients
  /// that can reach the responder now.
  std::int32_t matched_requesters() const {
    eprosima::fastdds::dds::SubscriptionMatchedStatus status;
    return reader_->get_subscription_matched_status(status) == eprosima::fastrtps::types::ReturnCode_t::RETCODE_OK
               ? status.current_count
               : 0;
  }

  /// Number of replies handed to the writer so far. A reply counts as its
  /// write begins, so a client that has read a reply always finds it counted.
  std::uint64_t replies_written() const { return replies_written_.load(); }

  /// Makes every delayed reply still pending due now; they are written in the
  /// order they were due. A test holds a reply with a long delay and lets it
  /// go with this once the exchange it wants to see first is over.
  void ReleaseDelayedReplies() {
    std::lock_guard lock(delayed_mutex_);
    std::multimap<Clock::time_point, Reply> released;
    const Clock::time_point now = Clock::now();
    for (auto& [due, reply] : delayed_) {
      released.emplace_hint(released.end(), now, std::move(reply));
    }
    delayed_ = std::move(released);
    delayed_changed_.notify_one();
  }

  /// Writes `reply` at once, outside the handler's answers: a test ends with
  /// it a call that waits for a reply the handler will not give.
  void WriteUnasked(Reply reply) { Write(reply); }

  /// Waits until every reply written so far has been acknowledged by every
  /// matched reader, and so taken in by it, or until `limit` has passed.
  /// Returns whether they were.
  bool WaitForAcknowledgments(std::chrono::milliseconds limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    {
      // Every write that has begun has ended, so its reply is in the history.
      std::unique_lock lock(write_mutex_);
      if (!write_ended_.wait_until(lock, deadline, [this] { return writes_in_progress_ == 0; })) {
        return false;
      }
    }
    const auto left = std::max(deadline - Clock::now(), Clock::duration::zero());
    const eprosima::fastrtps::Duration_t wait(std::chrono::duration<long double>(left).count());
    return writer_->wait_for_acknowledgments(wait) == eprosima::fastrtps::types::ReturnCode_t::RETCODE_OK;
  }

 private:
  using Clock = std::chrono::steady_clock;

  static constexpr EndpointQos kEndpointQos{.reliable = true, .depth = 10};

  class RequestListener : public eprosima::fastdds::dds::DataReaderListener {
   public:
    explicit RequestListener(RpcResponder& owner) : owner_(owner) {}
    void on_data_available(eprosima::fastdds::dds::DataReader* reader) override { owner_.TakeRequests(reader); }

   private:
    RpcResponder& owner_;
  };

  void CreateEntities(const Endpoints& endpoints) {
    using namespace eprosima::fastdds::dds;
    participant_ = DomainParticipantFactory::get_instance()->create_participant(
        endpoints.domain_id, UdpOnlyParticipantQos("zantic_sim_rpc_responder", endpoints.interface_whitelist),
        nullptr, StatusMask::none());
    Require(participant_, "participant");
    TypeSupport request_type(new RequestSupport());
    TypeSupport reply_type(new ReplySupport());
    request_type.register_type(participant_);
    reply_type.register_type(participant_);
    Topic* request_topic = participant_->create_topic(endpoints.request_topic, request_type.get_type_name(),
                                                      TOPIC_QOS_DEFAULT);
    Require(request_topic, "request topic");
    Topic* reply_topic = participant_->create_topic(endpoints.reply_topic, reply_type.get_type_name(),
                                                    TOPIC_QOS_DEFAULT);
    Require(reply_topic, "reply topic");
    Publisher* publisher = participant_->create_publisher(PUBLISHER_QOS_DEFAULT);
    Require(publisher, "publisher");
    writer_ = publisher->create_datawriter(reply_topic,
                                           ApplyEndpointQos(publisher->get_default_datawriter_qos(), kEndpointQos));
    Require(writer_, "reply writer");
    subscriber_ = participant_->create_subscriber(SUBSCRIBER_QOS_DEFAULT);
    Require(subscriber_, "subscriber");
    reader_ = subscriber_->create_datareader(request_topic,
                                             ApplyEndpointQos(subscriber_->get_default_datareader_qos(), kEndpointQos),
                                             &listener_, StatusMask::data_available());
    Require(reader_, "request reader");
  }

  static void Require(const void* entity, const char* what) {
    if (entity == nullptr) {
      throw std::runtime_error(std::string("[zantic::sim::RpcResponder] Failed to create the ") + what);
    }
  }

  void TakeRequests(eprosima::fastdds::dds::DataReader* reader) {
    eprosima::fastdds::dds::SampleInfo info;
    while (reader->take_next_sample(&request_, &info) == eprosima::fastrtps::types::ReturnCode_t::RETCODE_OK) {
      if (info.valid_data) {
        ++requests_received_;
        Answer(request_);
      }
    }
  }

  void Answer(const Request& request) {
    std::vector<ScheduledReply> replies;
    {
      std::lock_guard lock(handler_mutex_);
      if (handler_) {
        replies = handler_(request);
      }
    }
    const Clock::time_point now = Clock::now();
    for (ScheduledReply& scheduled : replies) {
      if (scheduled.delay <= std::chrono::nanoseconds::zero()) {
        Write(scheduled.reply);
        continue;
      }
      std::lock_guard lock(delayed_mutex_);
      delayed_.emplace(now + scheduled.delay, std::move(scheduled.reply));
      delayed_changed_.notify_one();
    }
  }

  // Writes without holding a lock of its own: the writer takes locks of
  // Fast DDS that its reception threads hold while they call the listener,
  // which writes in turn.
  void Write(Reply& reply) {
    {
      std::lock_guard lock(write_mutex_);
      ++replies_written_;
      ++writes_in_progress_;
    }
    writer_->write(&reply);
    std::lock_guard lock(write_mutex_);
    --writes_in_progress_;
    write_ended_.notify_all();
  }

  // The thread of delayed replies: writes each when it falls due.
  void WriteDelayedReplies() {
    std::unique_lock lock(delayed_mutex_);
    while (!stopping_) {
      if (delayed_.empty()) {
        delayed_changed_.wait(lock);
        continue;
      }
      const auto next = delayed_.begin();
      // A copy: the entry may be replaced while the wait has the lock released.
      const Clock::time_point due = next->first;
      if (Clock::now() < due) {
        delayed_changed_.wait_until(lock, due);
        continue;
      }
      Reply reply = std::move(next->second);
      delayed_.erase(next);
      lock.unlock();
      Write(reply);
      lock.lock();
    }
  }

  void Shutdown() {
    {
      std::lock_guard lock(delayed_mutex_);
      stopping_ = true;
      delayed_changed_.notify_one();
    }
    if (delayed_writer_.joinable()) {
      delayed_writer_.join();
    }
    if (reader_ != nullptr) {
      // First, so that the listener is done before the writer goes.
      subscriber_->delete_datareader(reader_);
      reader_ = nullptr;
    }
    if (participant_ != nullptr) {
      participant_->delete_contained_entities();
      eprosima::fastdds::dds::DomainParticipantFactory::get_instance()->delete_participant(participant_);
      participant_ = nullptr;
    }
  }

  std::mutex handler_mutex_;
  Handler handler_;
  Request request_;  // reception buffer, touched by the reception thread only
  std::atomic<std::uint64_t> requests_received_{0};
  std::atomic<std::uint64_t> replies_written_{0};
  std::mutex write_mutex_;  // guards writes_in_progress_
  std::condition_variable write_ended_;
  int writes_in_progress_ = 0;  // so that a wait for acknowledgments can see each write end

  std::mutex delayed_mutex_;
  std::condition_variable delayed_changed_;
  std::multimap<Clock::time_point, Reply> delayed_;
  bool stopping_ = false;

  RequestListener listener_;
  eprosima::fastdds::dds::DomainParticipant* participant_ = nullptr;
  eprosima::fastdds::dds::DataWriter* writer_ = nullptr;
  eprosima::fastdds::dds::Subscriber* subscriber_ = nullptr;
  eprosima::fastdds::dds::DataReader* reader_ = nullptr;
  std::thread delayed_writer_;
};

}  // namespace zantic::sim
