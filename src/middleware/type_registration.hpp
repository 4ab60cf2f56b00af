#pragma once

#include <optional>
#include <string>

#include <fastdds/dds/domain/DomainParticipant.hpp>
#include <fastdds/dds/topic/TypeSupport.hpp>

namespace zantic::middleware2 {

/// Registers `type` on `participant` (not null). A participant holds one
/// registration per type name: registering a type again with the same sizes is
/// accepted, with another payload size refused, as when one participant would
/// both write a type and read it with room beyond the writer's size (see
/// msgs::TopicEnd).
/// @return the failure as the text of the endpoint's exception, thrown by
///         RequireRegistered where the endpoint creates its DDS entities; none
///         when the participant holds the type as given.
std::optional<std::string> RegisterType(eprosima::fastdds::dds::TypeSupport& type,
                                        eprosima::fastdds::dds::DomainParticipant* participant);

/// Does nothing without a failure.
/// @throws std::runtime_error with the text of `failure`, "[zantic::middleware2]
///         Failed to register DDS type <name> ..." (see RegisterType).
void RequireRegistered(const std::optional<std::string>& failure);

}  // namespace zantic::middleware2
