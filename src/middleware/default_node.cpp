/*
 * Creates the participant for reliable traffic: a named Node on the given domain, with its
 * shared-memory segment size, interface whitelist and non-blocking sending turned off.
 */
#include "middleware/default_node.hpp"

namespace zantic::middleware2 {

DefaultNode::DefaultNode(const std::string& name, std::uint32_t shm_segment_size, std::uint32_t domain_id,
                         const std::vector<std::string>& interface_whitelist)
    : Node(domain_id, {.name = name,
                       .shm_segment_size = shm_segment_size,
                       .interface_whitelist = interface_whitelist,
                       .non_blocking_send = false}) {}

}  // namespace zantic::middleware2
