/*
 * Maps how a remote call ended to its result: success only when answered, otherwise a DEBUG-logged
 * failure message.
 */
#include "client/rpc_exchange.hpp"

namespace zantic::uvo_impl {

RpcResult ResultOf(ExchangeOutcome outcome) {
  switch (outcome) {
    case ExchangeOutcome::kAnswered:
      return Succeeded();
    case ExchangeOutcome::kNoReply:
      return FailedWithDebugLine(kNoReplyMessage);
    case ExchangeOutcome::kRejected:
      break;
  }
  return FailedWithDebugLine(kRemoteFailureMessage);
}

}  // namespace zantic::uvo_impl
