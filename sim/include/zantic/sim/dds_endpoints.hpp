#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <fastdds/dds/core/status/PublicationMatchedStatus.hpp>
#include <fastdds/dds/domain/DomainParticipant.hpp>
#include <fastdds/dds/domain/qos/DomainParticipantQos.hpp>
#include <fastdds/dds/publisher/DataWriter.hpp>
#include <fastdds/dds/publisher/Publisher.hpp>
#include <fastdds/dds/subscriber/DataReader.hpp>
#include <fastdds/dds/subscriber/DataReaderListener.hpp>
#include <fastdds/dds/subscriber/SampleInfo.hpp>
#include <fastdds/dds/subscriber/Subscriber.hpp>
#include <fastdds/dds/topic/Topic.hpp>
#include <fastdds/dds/topic/TypeSupport.hpp>
#include <fastdds/rtps/transport/UDPv4TransportDescriptor.h>

namespace zantic::sim {

/// How the robot's side of a topic is set up. Every endpoint is volatile with
/// a keep-last history and data sharing off, so that it matches the client's
/// endpoint of the same topic.
struct EndpointQos {
  bool reliable = false;
  std::int32_t depth = 1;
};

/// `qos` (a writer or reader QoS) set up as `choice` says.
template <class Qos>
Qos ApplyEndpointQos(Qos qos, const EndpointQos& choice) {
  qos.reliability().kind = choice.reliable ? eprosima::fastdds::dds::RELIABLE_RELIABILITY_QOS
                                           : eprosima::fastdds::dds::BEST_EFFORT_RELIABILITY_QOS;
  qos.durability().kind = eprosima::fastdds::dds::VOLATILE_DURABILITY_QOS;
  qos.history().kind = eprosima::fastdds::dds::KEEP_LAST_HISTORY_QOS;
  qos.history().depth = choice.depth;
  qos.resource_limits().max_samples = 10 * choice.depth;
  qos.resource_limits().max_samples_per_instance = choice.depth;
  qos.resource_limits().allocated_samples = choice.depth;
  qos.endpoint().history_memory_policy = eprosima::fastrtps::rtps::PREALLOCATED_WITH_REALLOC_MEMORY_MODE;
  qos.data_sharing().off();
  return qos;
}

/// The QoS of a participant named `name` on the UDPv4 transport only,
/// restricted to the interfaces of `whitelist` (IPv4 addresses).
inline eprosima::fastdds::dds::DomainParticipantQos UdpOnlyParticipantQos(const std::string& name,
                                                                          const std::vector<std::string>& whitelist) {
  eprosima::fastdds::dds::DomainParticipantQos qos;
  qos.name() = name;
  qos.transport().use_builtin_transports = false;
  auto udp = std::make_shared<eprosima::fastdds::rtps::UDPv4TransportDescriptor>();
  udp->interfaceWhiteList = whitelist;
  qos.transport().user_transports.push_back(udp);
  return qos;
}

/// A DDS participant on the UDPv4 transport only, restricted to the given
/// interfaces. Deletes everything created on it when destroyed.
class SimParticipant {
 public:
  /// @throws std::runtime_error when the participant cannot be created.
  SimParticipant(const std::string& name, std::uint32_t domain_id, const std::vector<std::string>& whitelist);
  ~SimParticipant();
  SimParticipant(const SimParticipant&) = delete;
  SimParticipant& operator=(const SimParticipant&) = delete;

  /// The DDS publisher and subscriber that every writer and reader of this
  /// participant belongs to.
  eprosima::fastdds::dds::Publisher* publisher() const { return publisher_; }
  eprosima::fastdds::dds::Subscriber* subscriber() const { return subscriber_; }
  /// The topic `name` of the type `type`, registering the type first.
  /// @throws std::runtime_error when it cannot be created.
  eprosima::fastdds::dds::Topic* CreateTopic(const std::string& name, eprosima::fastdds::dds::TypeSupport type);

 private:
  void Release();

  eprosima::fastdds::dds::DomainParticipant* participant_ = nullptr;
  eprosima::fastdds::dds::Publisher* publisher_ = nullptr;
  eprosima::fastdds::dds::Subscriber* subscriber_ = nullptr;
};

/// Makes the DDS library deliver discovery data and samples between the
/// participants of this process through their transport, as between remote
/// ones. A simulated robot often shares
/// its process with the clients under test; on the library's direct in-process
/// path, once about fifty clients have come and gone, the robot's endpoints
/// no longer match the readers of a new client (its requests still arrive, its
/// replies no longer reach it). Affects the whole process and stays in force.
void DeliverLocalTrafficThroughTransport();

/// Throws std::runtime_error naming `what` when `entity` is null.
void RequireEntity(const void* entity, const std::string& what);

/// Writes the messages of one topic. `Support` is a type-support class whose
/// `type` is the message. Lives no longer than its participant.
template <class Support>
class TopicWriter {
 public:
  using Message = typename Support::type;

  TopicWriter(SimParticipant& participant, const std::string& topic, const EndpointQos& qos) {
    eprosima::fastdds::dds::Topic* dds_topic =
        participant.CreateTopic(topic, eprosima::fastdds::dds::TypeSupport(new Support()));
    writer_ = participant.publisher()->create_datawriter(
        dds_topic, ApplyEndpointQos(participant.publisher()->get_default_datawriter_qos(), qos));
    RequireEntity(writer_, "writer of " + topic);
    publisher_ = participant.publisher();
  }
  ~TopicWriter() { publisher_->delete_datawriter(writer_); }
  TopicWriter(const TopicWriter&) = delete;
  TopicWriter& operator=(const TopicWriter&) = delete;

  /// Writes `message`; returns whether the library took it.
  bool Write(const Message& message) { return writer_->write(const_cast<Message*>(&message)); }
  /// Number of readers matched with this writer right now.
  std::int32_t matched_readers() const {
    eprosima::fastdds::dds::PublicationMatchedStatus status;
    writer_->get_publication_matched_status(status);
    return status.current_count;
  }

 private:
  eprosima::fastdds::dds::Publisher* publisher_ = nullptr;
  eprosima::fastdds::dds::DataWriter* writer_ = nullptr;
};

/// Reads the messages of one topic and hands every valid sample, with its
/// sample information if asked for, to a callback on the DDS reception thread.
/// Lives no longer than its participant; once it is destroyed the callback is
/// never called again.
template <class Support>
class TopicReader : public eprosima::fastdds::dds::DataReaderListener {
 public:
  using Message = typename Support::type;
  using SampleCallback = std::function<void(const Message&, const eprosima::fastdds::dds::SampleInfo&)>;

  TopicReader(SimParticipant& participant, const std::string& topic, const EndpointQos& qos,
              std::function<void(const Message&)> on_sample)
      : TopicReader(participant, topic, qos,
                    [on_sample = std::move(on_sample)](
                        const Message& message, const eprosima::fastdds::dds::SampleInfo&) { on_sample(message); }) {}

  TopicReader(SimParticipant& participant, const std::string& topic, const EndpointQos& qos, SampleCallback on_sample)
      : on_sample_(std::move(on_sample)) {
    eprosima::fastdds::dds::Topic* dds_topic =
        participant.CreateTopic(topic, eprosima::fastdds::dds::TypeSupport(new Support()));
    reader_ = participant.subscriber()->create_datareader(
        dds_topic, ApplyEndpointQos(participant.subscriber()->get_default_datareader_qos(), qos), this,
        eprosima::fastdds::dds::StatusMask::data_available());
    RequireEntity(reader_, "reader of " + topic);
    subscriber_ = participant.subscriber();
  }
  ~TopicReader() override { subscriber_->delete_datareader(reader_); }
  TopicReader(const TopicReader&) = delete;
  TopicReader& operator=(const TopicReader&) = delete;

  void on_data_available(eprosima::fastdds::dds::DataReader* reader) override {
    eprosima::fastdds::dds::SampleInfo info;
    while (reader->take_next_sample(&buffer_, &info) == eprosima::fastrtps::types::ReturnCode_t::RETCODE_OK) {
      if (info.valid_data) {
        on_sample_(buffer_, info);
      }
    }
  }

 private:
  SampleCallback on_sample_;
  Message buffer_;
  eprosima::fastdds::dds::Subscriber* subscriber_ = nullptr;
  eprosima::fastdds::dds::DataReader* reader_ = nullptr;
};

}  // namespace zantic::sim
