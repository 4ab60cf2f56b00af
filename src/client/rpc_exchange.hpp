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
  kAnswered,  ///< the reply to the request reported success
  kNoReply,   ///< no attempt got a reply to the request
  kRejected,  ///< the reply to the request reported failure
};

/// Whether `reply` answers the request of command `cmd_id`: it echoes that
/// number (compared as 32-bit integers). A reply with another echo answers
/// some other call, of this client or of another one.
template <typename Reply>
bool EchoesCommand(const Reply& reply, std::uint16_t cmd_id) {
  return static_cast<std::int32_t>(reply.cmd_id()) == static_cast<std::int32_t>(cmd_id);
}

/// The success rule of both services: the reply echoes the request's command
/// number and reports success.
template <typename Reply>
bool ReplyAnswers(const Reply& reply, std::uint16_t cmd_id) {
  return EchoesCommand(reply, cmd_id) && reply.success();
}

/// Up to `attempts` calls of `call(request, reply, accepts)`, each of which
/// returns whether a reply that passes `accepts` arrived (copied into
/// `reply`). `accepts` takes only the replies that echo the request's command
/// number; the client ignores the others and waits on. A reply ends the
/// attempts whatever it says, and is then judged by the success rule.
template <typename Request, typename Reply, typename Call>
ExchangeOutcome RunAttempts(Call&& call, const Request& request, Reply& reply, int attempts) {
  const std::uint16_t cmd_id = request.cmd_id();
  const auto accepts = [cmd_id](const Reply& candidate) { return EchoesCommand(candidate, cmd_id); };
  bool replied = false;
  for (int attempt = 0; attempt < attempts && !replied; ++attempt) {
    replied = call(request, reply, accepts);
  }
  if (!replied) {
    return ExchangeOutcome::kNoReply;
  }
  return ReplyAnswers(reply, cmd_id) ? ExchangeOutcome::kAnswered : ExchangeOutcome::kRejected;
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
