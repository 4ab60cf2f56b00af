#include "middleware/realtime_udp_node.hpp"

#include "middleware/node_participant.hpp"
#include "middleware/participant_qos.hpp"

namespace zantic::middleware2 {

RealtimeUdpNode::RealtimeUdpNode(const std::string& name, std::uint32_t domain_id,
                                 const std::vector<std::string>& interface_whitelist)
    : participant_(CreateNodeParticipant(domain_id, MakeParticipantQos({.name = name,
                                                                        .shm_segment_size = 0,
                                                                        .interface_whitelist = interface_whitelist,
                                                                        .non_blocking_send = true}))) {}

RealtimeUdpNode::~RealtimeUdpNode() { DeleteNodeParticipant(participant_); }

}  // namespace zantic::middleware2
