#pragma once

#include <string>

#include "msgs/uvo_msgs/msg/RPCReply.hpp"
#include "msgs/uvo_msgs/msg/RPCRequest.hpp"
#include "zantic/sim/sim_state.hpp"

namespace zantic::sim {

/// The tool that a tool record of the robot service describes.
SimTool ToolOfRecord(const uvo_msgs::msg::ToolData& record);

/// Answers one request of the robot service (uvo) from `state` at `now`:
/// checks that the request has the layout of its command (the count of each
/// list and whether a text argument is given), carries the command out and
/// fills `reply` (the echoed command number, the success flag and the
/// command's results). Returns why the robot refused the request, or an empty
/// text when it carried it out; a refused request is answered with the
/// success flag cleared. An unknown command number is refused.
std::string AnswerRobotService(SimState& state, const uvo_msgs::msg::RPCRequest& request,
                               uvo_msgs::msg::RPCReply& reply, SimState::Clock::time_point now);

}  // namespace zantic::sim
