#include "middleware/node_participant.hpp"

#include <chrono>
#include <stdexcept>
#include <thread>

#include <fastdds/dds/core/status/StatusMask.hpp>
#include <fastdds/dds/domain/DomainParticipantFactory.hpp>

namespace zantic::middleware2 {

namespace {
constexpr std::chrono::milliseconds kSettlePause{100};
}  // namespace

eprosima::fastdds::dds::DomainParticipant* CreateNodeParticipant(
    std::uint32_t domain_id, const eprosima::fastdds::dds::DomainParticipantQos& qos) {
  using eprosima::fastdds::dds::DomainParticipantFactory;
  using eprosima::fastdds::dds::StatusMask;
  auto* participant =
      DomainParticipantFactory::get_instance()->create_participant(domain_id, qos, nullptr, StatusMask::all());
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
