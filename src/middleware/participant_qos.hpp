#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <fastdds/dds/domain/qos/DomainParticipantQos.hpp>

namespace zantic::middleware2 {

/// What distinguishes the participants of the two node kinds.
struct ParticipantSettings {
  /// Participant name; only its first 255 characters are kept.
  std::string name;
  /// Size in bytes of the shared-memory segment; 0 leaves shared memory out.
  std::uint32_t shm_segment_size = 0;
  /// IPv4 addresses the UDP transport may use, in order; empty allows every interface.
  std::vector<std::string> interface_whitelist;
  /// Whether UDP sends return at once instead of waiting for socket space.
  bool non_blocking_send = false;
};

/// Longest participant name kept.
inline constexpr std::size_t kMaxParticipantNameLength = 255;

/// Participant QoS of a node: a default-constructed QoS with simple discovery,
/// 100 initial announcements, no built-in transports, then shared memory (only
/// when a segment size is given) and UDPv4 as user transports.
eprosima::fastdds::dds::DomainParticipantQos MakeParticipantQos(const ParticipantSettings& settings);

}  // namespace zantic::middleware2
