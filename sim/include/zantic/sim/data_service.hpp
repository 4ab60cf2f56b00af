#pragma once

#include <string>

#include "msgs/zantic_qel_msgs/msg/RPCReply.hpp"
#include "msgs/zantic_qel_msgs/msg/RPCRequest.hpp"
#include "zantic/sim/sim_state.hpp"

namespace zantic::sim {

/// The eight reals of the configuration score reply; a client reads reals 2
/// to 4 and 5 to 7 as two triples.
inline constexpr std::array<float, 8> kConfigurationScore = {0.0F, 0.0F, 0.05F, 0.08F, 0.12F, 0.2F, 0.35F, 0.5F};

/// Answers one request of the data service (qel) from `state` at `now`:
/// 1 the service's version, 2 the primitive states, 3 the eight texts of the
/// plan information, 8 the configuration score. Fills `reply` (the echoed
/// command number, the success flag and the results) and returns why the
/// request was refused, or an empty text; an unknown command is refused.
std::string AnswerDataService(const SimState& state, const zantic_qel_msgs::msg::RPCRequest& request,
                              zantic_qel_msgs::msg::RPCReply& reply, SimState::Clock::time_point now);

}  // namespace zantic::sim
