#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include <fastdds/dds/core/status/StatusMask.hpp>
#include <fastdds/dds/domain/DomainParticipant.hpp>
#include <fastdds/dds/subscriber/DataReader.hpp>
#include <fastdds/dds/subscriber/Subscriber.hpp>
#include <fastdds/dds/topic/Topic.hpp>
#include <fastdds/dds/topic/TypeSupport.hpp>

#include "middleware/endpoint_qos.hpp"
#include "middleware/fastdds_listener.hpp"
#include "middleware/topic_name.hpp"
#include "middleware/type_registration.hpp"
#include "msgs/wire/type_support.hpp"

namespace zantic::middleware2 {

/// Reads one message type from one DDS topic through a DDS subscriber, topic
/// and data reader of its own, delivering samples into the owner's buffer and
/// calling the owner's callback (see FastDDSListener). `T` is the message's
/// type-support class. Must be destroyed before the node that owns the participant.
template <class T>
class FastDDSSubscriber {
 public:
  using Message = typename T::type;

  /// Checks the arguments, registers the reading end of the type on `participant`
  /// (not owned; see msgs::TopicEnd) and names the topic "rt/" + `name`. Creates no
  /// DDS entity; a registration that the participant refuses is thrown by the set-up.
  /// @param callback run on the DDS reception thread after each `filtering_factor`-th
  ///        valid sample has been taken into `message`; may be empty.
  /// @param message the owner's buffer; must outlive the subscriber.
  /// @throws std::invalid_argument "Input param <message> is nullptr" (checked first).
  /// @throws std::out_of_range "Input param <filtering_factor> must be positive".
  FastDDSSubscriber(eprosima::fastdds::dds::DomainParticipant* participant, const std::string& name,
                    std::function<void()> callback, Message* message, std::uint32_t filtering_factor)
      : topic_name_(DdsTopicName(name)),
        participant_(participant),
        type_(new T(msgs::TopicEnd::kReading)),
        listener_(std::move(callback), message, filtering_factor) {
    registration_failure_ = RegisterType(type_, participant_);
  }

  /// Deletes the reader (after which the listener is never called again), the
  /// subscriber and the topic, as far as they were created.
  virtual ~FastDDSSubscriber() {
    if (reader_ != nullptr) {
      subscriber_->delete_datareader(reader_);
    }
    if (subscriber_ != nullptr) {
      participant_->delete_subscriber(subscriber_);
    }
    if (topic_ != nullptr) {
      participant_->delete_topic(topic_);
    }
  }

  FastDDSSubscriber(const FastDDSSubscriber&) = delete;
  FastDDSSubscriber& operator=(const FastDDSSubscriber&) = delete;

  /// Reliable set-up with a keep-last history of `depth` samples (1 when `depth` < 1).
  /// Call once; from then on the callback may run at any moment.
  /// @throws std::runtime_error "[zantic::middleware2] Failed to register DDS type
  ///         <name> ..." when the participant refused the type (see RegisterType),
  ///         "Failed to create DDS subscriber", "Failed to create DDS subscriber
  ///         topic" or "Failed to create DDS reader".
  void Init(int depth) {
    SetUp([depth](const eprosima::fastdds::dds::DataReaderQos& base) { return ReliableReaderQos(base, depth); });
  }

  /// Best-effort set-up that keeps only the latest sample. Call once.
  /// @throws std::runtime_error as Init.
  void InitRealtime() {
    SetUp([](const eprosima::fastdds::dds::DataReaderQos& base) { return RealtimeReaderQos(base); });
  }

  /// "rt/" followed by the constructor's name.
  const std::string& topic_name() const { return topic_name_; }

  /// The data reader; null before a successful set-up.
  eprosima::fastdds::dds::DataReader* reader() const { return reader_; }

  /// Whether the last change of matched writers was one appearing.
  bool matched() const { return listener_.matched(); }

  /// Number of writers of the topic matched now.
  std::int32_t matched_writers() const { return listener_.matched_writers(); }

 private:
  template <class MakeQos>
  void SetUp(MakeQos make_qos) {
    using eprosima::fastdds::dds::StatusMask;
    RequireRegistered(registration_failure_);
    subscriber_ = participant_->create_subscriber(eprosima::fastdds::dds::SUBSCRIBER_QOS_DEFAULT, nullptr,
                                                  StatusMask::all());
    if (subscriber_ == nullptr) {
      throw std::runtime_error("Failed to create DDS subscriber");
    }
    topic_ = participant_->create_topic(topic_name_, type_.get_type_name(), eprosima::fastdds::dds::TOPIC_QOS_DEFAULT,
                                        nullptr, StatusMask::all());
    if (topic_ == nullptr) {
      throw std::runtime_error("Failed to create DDS subscriber topic");
    }
    reader_ = subscriber_->create_datareader(topic_, make_qos(subscriber_->get_default_datareader_qos()), &listener_,
                                             StatusMask::all());
    if (reader_ == nullptr) {
      throw std::runtime_error("Failed to create DDS reader");
    }
  }

  std::string topic_name_;
  eprosima::fastdds::dds::DomainParticipant* participant_;
  eprosima::fastdds::dds::Subscriber* subscriber_ = nullptr;
  eprosima::fastdds::dds::Topic* topic_ = nullptr;
  eprosima::fastdds::dds::DataReader* reader_ = nullptr;
  eprosima::fastdds::dds::TypeSupport type_;
  std::optional<std::string> registration_failure_;  // thrown by the set-up
  FastDDSListener<T> listener_;
};

}  // namespace zantic::middleware2
