#pragma once

#include <string>

#include "msgs/zantic_qel_msgs/msg/RPCReply.hpp"
#include "msgs/zantic_qel_msgs/msg/RPCRequest.hpp"
#include "zantic/sim/sim_state.hpp"

namespace zantic::sim {

/// Answers one request of the data service (qel) from `state` at `now`:
/// 1 the service's version, 2 the primitive states, 3 the eight texts of the
/// plan information, 8 the configuration score (ConfigurationMeasures). Fills `reply` (the echoed
/// command number, the success flag and the results) and returns why the
/// request was refused, or an empty text; an unknown command is refused.
std::string AnswerDataService(const SimState& state, const zantic_qel_msgs::msg::RPCRequest& request,
                              zantic_qel_msgs::msg::RPCReply& reply, SimState::Clock::time_point now);

}  // namespace zantic::sim
