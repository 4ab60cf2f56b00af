/*
 * Builds the real-time node's participant: UDP only, on the given interfaces, with non-blocking
 * sends.
 */
#include "middleware/realtime_udp_node.hpp"

namespace zantic::middleware2 {

// A zero segment size leaves shared memory out of the transports.
RealtimeUdpNode::RealtimeUdpNode(const std::string& name, std::uint32_t domain_id,
                                 const std::vector<std::string>& interface_whitelist)
    : Node(domain_id, {.name = name,
                       .shm_segment_size = 0,
                       .interface_whitelist = interface_whitelist,
                       .non_blocking_send = true}) {}

}  // namespace zantic::middleware2
