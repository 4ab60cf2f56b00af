#pragma once

#include <cstdint>
#include <string>

#include "msgs/uvo_msgs/msg/RPCReply.hpp"
#include "msgs/uvo_msgs/msg/RPCRequest.hpp"
#include "zantic/sim/rpc_responder.hpp"

namespace zantic::middleware2::test {

using RpcRequest = uvo_msgs::msg::RPCRequest;
using RpcReply = uvo_msgs::msg::RPCReply;
using Responder = zantic::sim::RpcResponder<uvo_msgs::msg::RPCRequestPubSubType, uvo_msgs::msg::RPCReplyPubSubType>;

/// Request with command number `cmd_id` that asks the echo for `reply_bytes` bytes.
RpcRequest EchoRequest(std::uint16_t cmd_id, std::int32_t reply_bytes = 0);

/// The echo's answer: the request's command number, success, the command text
/// as only text, and as many bytes as the first integer asks for, byte i being
/// (cmd_id + i) mod 256.
RpcReply EchoReply(const RpcRequest& request);

/// Whether `reply` is, in every field, the echo's answer to command `cmd_id`
/// with `reply_bytes` bytes; the first difference is described in `why`.
bool IsEchoOf(const RpcReply& reply, std::uint16_t cmd_id, std::int32_t reply_bytes, std::string& why);

/// Endpoints of a responder serving the client named `channel` in this process's namespace.
Responder::Endpoints ResponderEndpoints(const std::string& channel);

}  // namespace zantic::middleware2::test
