#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "middleware/node.hpp"

namespace zantic::middleware2 {

/// Owns one DDS participant on the UDPv4 transport only, whose sends never
/// block (a full socket buffer drops the datagram). Carries the real-time
/// channels. Every endpoint made on it must be destroyed before the node.
class RealtimeUdpNode : public Node {
 public:
  /// Creates the participant and returns no earlier than 100 ms after that.
  /// @param name participant name; only its first 255 characters are used.
  /// @param domain_id DDS domain of the participant.
  /// @param interface_whitelist IPv4 addresses of the local interfaces the UDP
  ///        transport may use, in order (for example "127.0.0.1"). Interface
  ///        names such as "eth0" are not understood by the DDS library: the
  ///        participant then discovers nothing. An empty list allows every interface.
  /// @throws std::runtime_error "Failed to create DDS participant".
  RealtimeUdpNode(const std::string& name, std::uint32_t domain_id,
                  const std::vector<std::string>& interface_whitelist);
};

}  // namespace zantic::middleware2
