/*
 * Creates the node's participant from its settings at construction and deletes it at destruction.
 */
#include "middleware/node.hpp"

#include "middleware/node_participant.hpp"

namespace zantic::middleware2 {

Node::Node(std::uint32_t domain_id, const ParticipantSettings& settings)
    : participant_(CreateNodeParticipant(domain_id, MakeParticipantQos(settings))) {}

Node::~Node() { DeleteNodeParticipant(participant_); }

}  // namespace zantic::middleware2
