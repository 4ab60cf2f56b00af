#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include <fastdds/dds/core/status/StatusMask.hpp>
#include <fastdds/dds/domain/DomainParticipant.hpp>
#include <fastdds/dds/publisher/DataWriter.hpp>
#include <fastdds/dds/publisher/Publisher.hpp>
#include <fastdds/dds/topic/Topic.hpp>
#include <fastdds/dds/topic/TypeSupport.hpp>

#include "middleware/endpoint_qos.hpp"
#include "middleware/topic_name.hpp"
#include "middleware/type_registration.hpp"

namespace zantic::middleware2 {

/// Writes one message type on one DDS topic through a DDS publisher, topic and
/// data writer of its own. `T` is the message's type-support class (`T::type`
/// is the message). Must be destroyed before the node that owns the participant.
template <class T>
class FastDDSPublisher {
 public:
  using Message = typename T::type;

  /// Registers the writing end of the type on `participant` (not owned) and names
  /// the topic "rt/" + `name`. Creates no DDS entity; a registration that the
  /// participant refuses is thrown by the set-up.
  FastDDSPublisher(eprosima::fastdds::dds::DomainParticipant* participant, const std::string& name)
      : topic_name_(DdsTopicName(name)), participant_(participant), type_(new T()) {
    registration_failure_ = RegisterType(type_, participant_);
  }

  /// Deletes the writer, the publisher and the topic, as far as they were created.
  virtual ~FastDDSPublisher() {
    if (writer_ != nullptr) {
      publisher_->delete_datawriter(writer_);
    }
    if (publisher_ != nullptr) {
      participant_->delete_publisher(publisher_);
    }
    if (topic_ != nullptr) {
      participant_->delete_topic(topic_);
    }
  }

  FastDDSPublisher(const FastDDSPublisher&) = delete;
  FastDDSPublisher& operator=(const FastDDSPublisher&) = delete;

  /// Reliable set-up with a keep-last history of `depth` samples (1 when `depth` < 1),
  /// published asynchronously. Call once.
  /// @throws std::runtime_error "[zantic::middleware2] Failed to register DDS type
  ///         <name> ..." when the participant refused the type (see RegisterType),
  ///         "Failed to create DDS publisher", "Failed to create
  ///         DDS publisher topic" (for example a second publisher or subscriber of
  ///         this topic name on the participant) or "Failed to create DDS data writer".
  void Init(int depth) {
    SetUp([depth](const eprosima::fastdds::dds::DataWriterQos& base) { return ReliableWriterQos(base, depth); });
  }

  /// Best-effort set-up that keeps only the latest sample and waits at most 50 µs
  /// for history space; `synchronous` sends on the caller's thread. Call once.
  /// @throws std::runtime_error as Init.
  void InitRealtime(bool synchronous) {
    SetUp([synchronous](const eprosima::fastdds::dds::DataWriterQos& base) {
      return RealtimeWriterQos(base, synchronous);
    });
  }

  /// Writes `sample`. Returns true when the DDS library accepted it, false
  /// otherwise (also before a successful set-up). Never retries.
  bool Publish(const Message& sample) {
    // The library takes a mutable pointer but only reads the sample.
    return writer_ != nullptr && writer_->write(const_cast<Message*>(&sample));
  }

  /// "rt/" followed by the constructor's name.
  const std::string& topic_name() const { return topic_name_; }

  /// The data writer; null before a successful set-up.
  eprosima::fastdds::dds::DataWriter* writer() const { return writer_; }

 private:
  template <class MakeQos>
  void SetUp(MakeQos make_qos) {
    using eprosima::fastdds::dds::StatusMask;
    RequireRegistered(registration_failure_);
    publisher_ = participant_->create_publisher(eprosima::fastdds::dds::PUBLISHER_QOS_DEFAULT, nullptr,
                                                StatusMask::all());
    if (publisher_ == nullptr) {
      throw std::runtime_error("Failed to create DDS publisher");
    }
    topic_ = participant_->create_topic(topic_name_, type_.get_type_name(), eprosima::fastdds::dds::TOPIC_QOS_DEFAULT,
                                        nullptr, StatusMask::all());
    if (topic_ == nullptr) {
      throw std::runtime_error("Failed to create DDS publisher topic");
    }
    writer_ = publisher_->create_datawriter(topic_, make_qos(publisher_->get_default_datawriter_qos()), nullptr,
                                            StatusMask::all());
    if (writer_ == nullptr) {
      throw std::runtime_error("Failed to create DDS data writer");
    }
  }

  std::string topic_name_;
  eprosima::fastdds::dds::DomainParticipant* participant_;
  eprosima::fastdds::dds::Publisher* publisher_ = nullptr;
  eprosima::fastdds::dds::Topic* topic_ = nullptr;
  eprosima::fastdds::dds::DataWriter* writer_ = nullptr;
  eprosima::fastdds::dds::TypeSupport type_;
  std::optional<std::string> registration_failure_;  // thrown by the set-up
};

}  // namespace zantic::middleware2
