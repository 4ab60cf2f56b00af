#include "middleware/node_participant.hpp"

#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <fastdds/dds/core/status/StatusMask.hpp>
#include <fastdds/dds/domain/DomainParticipantFactory.hpp>

namespace zantic::middleware2 {

namespace {
constexpr std::chrono::milliseconds kSettlePause{100};

// The DDS library reads the user's name through the non-reentrant getpwuid
// while it creates a participant, so two participants created at once (two
// Robots constructed by two threads) race on its static buffer.
std::mutex participant_creation_mutex;
}  // namespace

eprosima::fastdds::dds::DomainParticipant* CreateNodeParticipant(
    std::uint32_t domain_id, const eprosima::fastdds::dds::DomainParticipantQos& qos) {
  using eprosima::fastdds::dds::DomainParticipantFactory;
  using eprosima::fastdds::dds::StatusMask;
  eprosima::fastdds::dds::DomainParticipant* participant = nullptr;
  {
    std::lock_guard one_at_a_time(participant_creation_mutex);
    participant = DomainParticipantFactory::get_instance()->create_participant(domain_id, qos, nullptr, StatusMask::all());
  }
  if (participant == nullptr) {
    throw std::runtime_error("Failed to create DDS participant");
  }
  // sleep_for resumes after a signal for the time that is left.
  std::this_thread::sleep_for(kSettlePause);
  return participant;
}

void DeleteNodeParticipant(eprosima::fastdds::dds::DomainParticipant* participant) {
  eprosima::fastdds::dds::DomainParticipantFactory::get_instance()->delete_participant(participant);
}

}  // namespace zantic::middleware2
