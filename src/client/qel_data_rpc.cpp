/*
 * Sends qel data-service requests that carry only a command number, and reads their answers. Every
 * method goes through Exchange, which wraps the client's Call in the shared uvo_impl::Exchange
 * with kDataServiceAttempts and kReplyTimeoutSec and returns a result directly. The public methods
 * then decode the reply's texts or score values.
 */
#include "client/qel_data_rpc.hpp"

#include "client/data_service_replies.hpp"
#include "client/open_channel.hpp"
#include "client/robot_service_commands.hpp"
#include "client/robot_service_replies.hpp"
#include "client/rpc_exchange.hpp"

namespace zantic::uvo_impl {

using zantic_qel_msgs::msg::RPCReply;
using zantic_qel_msgs::msg::RPCRequest;

RpcResult QELDataRpc::Init(const middleware2::DefaultNode& node, const std::string& topic_suffix) {
  client_ = OpenRpcClient<Client>(topic_prefix::kQelDataRpc, topic_suffix, node.participant());
  return Succeeded();
}

RpcResult QELDataRpc::Exchange(std::uint16_t cmd_id, RPCReply& reply) {
  RPCRequest request;
  request.cmd_id(cmd_id);
  // The qualified name reaches the free Exchange helper rather than recursing into this member.
  return uvo_impl::Exchange(
      [this](const RPCRequest& out, RPCReply& in, const auto& accepts) {
        return client_ != nullptr && client_->Call(out, in, kReplyTimeoutSec, accepts);
      },
      request, reply, kDataServiceAttempts);
}

RpcResult QELDataRpc::SendRequest(std::uint16_t cmd_id, std::vector<std::string>& strings) {
  RPCReply reply;
  auto result = Exchange(cmd_id, reply);
  if (result.first) {
    // The texts are moved out of the local reply, which is discarded afterwards; on failure
    // strings is left as it was.
    strings = std::move(reply.string_values());
  }
  return result;
}

RpcResult QELDataRpc::RequestServerVersion(std::string& version) {
  std::vector<std::string> texts;
  if (!SendRequest(data_command::kServerVersion, texts).first || !DecodeFirstText(texts, version).first) {
    return Failed("Failed to request QEL server version");
  }
  return Succeeded();
}

RpcResult QELDataRpc::RequestPrimitiveStates(std::vector<std::string>& states) {
  return SendRequest(data_command::kPrimitiveStates, states);
}

RpcResult QELDataRpc::RequestPlanInfo(uvo::PlanInfo& info) {
  std::vector<std::string> texts;
  if (!SendRequest(data_command::kPlanInfo, texts).first) {
    // Only a failed exchange gets this message; results from DecodePlanInfo come back unchanged.
    return Failed("Failed to request plan info");
  }
  return DecodePlanInfo(texts, info);
}

RpcResult QELDataRpc::RequestConfigurationScore(std::array<double, 3>& first, std::array<double, 3>& second) {
  RPCReply reply;
  auto result = Exchange(data_command::kConfigurationScore, reply);
  // The score is decoded only from an answered reply, so first and second stay untouched on
  // failure.
  return result.first ? DecodeConfigurationScore(reply, first, second) : result;
}

}  // namespace zantic::uvo_impl
