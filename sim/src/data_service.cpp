/*
 * Answers one data-service RPC from the simulated state. The reply is reset, echoes cmd_id and is
 * filled for commands 1, 2, 3 and 8; it is refused for any other command, or when command 8 finds
 * no arm chain. The returned text is empty on success, and success mirrors that.
 */
#include "zantic/sim/data_service.hpp"

#include <optional>

#include "zantic/sim/arm_measures.hpp"

namespace zantic::sim {

std::string AnswerDataService(const SimState& state, const zantic_qel_msgs::msg::RPCRequest& request,
                              zantic_qel_msgs::msg::RPCReply& reply, SimState::Clock::time_point now) {
  // Resetting first keeps every field of a reused reply from leaking into this one.
  reply = zantic_qel_msgs::msg::RPCReply{};
  reply.cmd_id(request.cmd_id());
  std::string refusal;
  switch (request.cmd_id()) {
    case 1:
      reply.string_values() = {state.options().qel_version};
      break;
    case 2:
      reply.string_values() = state.tasks.PrimitiveStates(now);
      break;
    case 3:
      reply.string_values() = state.tasks.PlanInfo(now, state.velocity_scale);
      break;
    case 8:
      if (const std::optional<std::array<float, 8>> measures = ConfigurationMeasures(state)) {
        reply.float_values().assign(measures->begin(), measures->end());
      } else {
        refusal = "the arm description cannot be read";
      }
      break;
    default:
      refusal = "unknown command " + std::to_string(request.cmd_id());
      break;
  }
  reply.success(refusal.empty());
  return refusal;
}

}  // namespace zantic::sim
