#pragma once

#include <cstdint>

#include <fastdds/dds/domain/DomainParticipant.hpp>

#include "middleware/participant_qos.hpp"

namespace zantic::middleware2 {

/// Owns one DDS participant for the lifetime of the object: the common part of
/// the node kinds, which differ only in their participant settings. Every
/// publisher, subscriber and request-reply client made on the participant must
/// be destroyed before the node.
class Node {
 public:
  /// Deletes the participant.
  virtual ~Node();

  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  /// The participant, owned by the node; never null.
  eprosima::fastdds::dds::DomainParticipant* participant() const { return participant_; }

 protected:
  /// Creates the participant in `domain_id` from `settings` and returns no
  /// earlier than 100 ms after that.
  /// @throws std::runtime_error "Failed to create DDS participant".
  Node(std::uint32_t domain_id, const ParticipantSettings& settings);

 private:
  eprosima::fastdds::dds::DomainParticipant* participant_;
};

}  // namespace zantic::middleware2
