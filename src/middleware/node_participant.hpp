#pragma once

#include <cstdint>

#include <fastdds/dds/domain/DomainParticipant.hpp>
#include <fastdds/dds/domain/qos/DomainParticipantQos.hpp>

namespace zantic::middleware2 {

/// Creates the participant of a node in `domain_id` with `qos`, no listener and
/// every status, then pauses 100 ms so that endpoints are created on a
/// participant that has existed for a while.
/// @throws std::runtime_error "Failed to create DDS participant" when the DDS
///         library refuses the participant.
eprosima::fastdds::dds::DomainParticipant* CreateNodeParticipant(
    std::uint32_t domain_id, const eprosima::fastdds::dds::DomainParticipantQos& qos);

/// Deletes a node's participant; a refusal (entities still alive on it) is ignored.
void DeleteNodeParticipant(eprosima::fastdds::dds::DomainParticipant* participant);

}  // namespace zantic::middleware2
