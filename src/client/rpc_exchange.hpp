#pragma once

#include <cstdint>
#include <string_view>

#include "client/rpc_result.hpp"

namespace zantic::uvo_impl {

/// Time one attempt of a remote call waits for its reply, in seconds.
inline constexpr double kReplyTimeoutSec = 2.0;

/// Attempts of a robot-service call; a new attempt is made only when the
/// previous one got no reply.
inline constexpr int kRobotServiceAttempts = 3;

/// Attempts of a data-service call.
inline constexpr int kDataServiceAttempts = 1;

inline constexpr std::string_view kNoReplyMessage = "Failed to send remote call or server reply timeout";
inline constexpr std::string_view kRemoteFailureMessage = "Remote procedure failed";

/// How a remote call ended.
enum class ExchangeOutcome {
  kAnswered,  ///< a reply arrived and passed the success rule
  kNoReply,   ///< no attempt got a reply
  kRejected,  ///< the reply failed the success rule
};

/// The success rule of both services: the reply reports success and echoes
/// the request's command number (compared as 32-bit integers).
template <typename Reply>
bool ReplyAnswers(const Reply& reply, std::uint16_t cmd_id) {
  return reply.success() && static_cast<std::int32_t>(reply.cmd_id()) == static_cast<std::int32_t>(cmd_id);
}

/// Up to `attempts` calls of `call(request, reply)`, each of which returns
/// whether a reply arrived (copied into `reply`); a reply ends the attempts
/// whatever it says, and is then judged by the success rule.
template <typename Request, typename Reply, typename Call>
ExchangeOutcome RunAttempts(Call&& call, const Request& request, Reply& reply, int attempts) {
  bool replied = false;
  for (int attempt = 0; attempt < attempts && !replied; ++attempt) {
    replied = call(request, reply);
  }
  if (!replied) {
    return ExchangeOutcome::kNoReply;
  }
  return ReplyAnswers(reply, request.cmd_id()) ? ExchangeOutcome::kAnswered : ExchangeOutcome::kRejected;
}

/// Success for an answered call; otherwise kNoReplyMessage or
/// kRemoteFailureMessage, logged at DEBUG.
RpcResult ResultOf(ExchangeOutcome outcome);

/// RunAttempts followed by ResultOf.
template <typename Request, typename Reply, typename Call>
RpcResult Exchange(Call&& call, const Request& request, Reply& reply, int attempts) {
  return ResultOf(RunAttempts(call, request, reply, attempts));
}

}  // namespace zantic::uvo_impl
