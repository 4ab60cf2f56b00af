/*
 * Creates and tears down the Fast DDS entities of the simulator. RequireEntity turns a null entity
 * into runtime_error. SimParticipant owns one participant with a default publisher and subscriber,
 * and CreateTopic registers a type on it before making a topic of that type.
 */
#include "zantic/sim/dds_endpoints.hpp"

#include <fastdds/dds/domain/DomainParticipantFactory.hpp>
#include <fastrtps/attributes/LibrarySettingsAttributes.h>
#include <fastrtps/xmlparser/XMLProfileManager.h>

namespace zantic::sim {

void RequireEntity(const void* entity, const std::string& what) {
  if (entity == nullptr) {
    throw std::runtime_error("[zantic::sim] Failed to create the " + what);
  }
}

void DeliverLocalTrafficThroughTransport() {
  eprosima::fastrtps::LibrarySettingsAttributes settings;
  // With intraprocess delivery off, participants in one process exchange data through the
  // transport, as separate processes would.
  settings.intraprocess_delivery = eprosima::fastrtps::INTRAPROCESS_OFF;
  eprosima::fastrtps::xmlparser::XMLProfileManager::library_settings(settings);
}

SimParticipant::SimParticipant(const std::string& name, std::uint32_t domain_id,
                               const std::vector<std::string>& whitelist) {
  using namespace eprosima::fastdds::dds;
  participant_ = DomainParticipantFactory::get_instance()->create_participant(
      domain_id, UdpOnlyParticipantQos(name, whitelist), nullptr, StatusMask::none());
  RequireEntity(participant_, "participant " + name);
  publisher_ = participant_->create_publisher(PUBLISHER_QOS_DEFAULT);
  subscriber_ = participant_->create_subscriber(SUBSCRIBER_QOS_DEFAULT);
  if (publisher_ == nullptr || subscriber_ == nullptr) {
    // A throwing constructor runs no destructor, so the participant is released here before
    // RequireEntity(nullptr) throws.
    Release();
    RequireEntity(nullptr, "publisher and subscriber of " + name);
  }
}

SimParticipant::~SimParticipant() { Release(); }

void SimParticipant::Release() {
  if (participant_ != nullptr) {
    // Contained publishers, subscribers, topics, readers and writers go first, as Fast DDS refuses
    // to delete a participant that still has entities.
    participant_->delete_contained_entities();
    eprosima::fastdds::dds::DomainParticipantFactory::get_instance()->delete_participant(participant_);
    // Nulling makes a repeated Release do nothing.
    participant_ = nullptr;
  }
}

eprosima::fastdds::dds::Topic* SimParticipant::CreateTopic(const std::string& name,
                                                          eprosima::fastdds::dds::TypeSupport type) {
  type.register_type(participant_);
  eprosima::fastdds::dds::Topic* topic =
      participant_->create_topic(name, type.get_type_name(), eprosima::fastdds::dds::TOPIC_QOS_DEFAULT);
  RequireEntity(topic, "topic " + name);
  return topic;
}

}  // namespace zantic::sim
