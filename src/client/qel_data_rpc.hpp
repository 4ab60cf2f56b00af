#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/rpc_result.hpp"
#include "middleware/default_node.hpp"
#include "middleware/fastdds_rpc_client.hpp"
#include "msgs/zantic_qel_msgs/msg/RPCReply.hpp"
#include "msgs/zantic_qel_msgs/msg/RPCRequest.hpp"
#include "zantic/uvo/data.hpp"

namespace zantic::uvo_impl {

/// The robot's qel data service: one request-reply exchange per call,
/// carrying only a command number, with a single wait of 2 s and no second
/// attempt. Only a reply that echoes the request's command number answers the
/// request; others are ignored while the call waits. The answer counts as
/// success when its success flag is set. Failures come back as results, never thrown (except the
/// conversions of the plan information).
class QELDataRpc {
 public:
  using Client = middleware2::FastDDSRpcClient<zantic_qel_msgs::msg::RPCRequestPubSubType,
                                               zantic_qel_msgs::msg::RPCReplyPubSubType>;

  QELDataRpc() = default;
  QELDataRpc(const QELDataRpc&) = delete;
  QELDataRpc& operator=(const QELDataRpc&) = delete;
  virtual ~QELDataRpc() = default;

  /// Creates the request-reply client on "zantic_qel/non_stream_rpc/" +
  /// `topic_suffix`. DDS failures are thrown as the middleware's std::runtime_error.
  RpcResult Init(const middleware2::DefaultNode& node, const std::string& topic_suffix);

  /// One exchange of command `cmd_id`; on success `strings` is replaced by
  /// the reply's texts. Fails with "Failed to send remote call or server
  /// reply timeout" or "Remote procedure failed".
  RpcResult SendRequest(std::uint16_t cmd_id, std::vector<std::string>& strings);

  /// Reads the data service's version text ("Failed to request QEL server
  /// version" on any failure).
  RpcResult RequestServerVersion(std::string& version);

  /// Reads the states of the running primitive, one text per entry.
  RpcResult RequestPrimitiveStates(std::vector<std::string>& states);

  /// Reads the plan execution information ("Failed to request plan info" when
  /// the exchange fails; see DecodePlanInfo for the reply's checks and the
  /// exceptions of its conversions).
  RpcResult RequestPlanInfo(uvo::PlanInfo& info);

  /// Reads the configuration score as two triples.
  RpcResult RequestConfigurationScore(std::array<double, 3>& first, std::array<double, 3>& second);

 private:
  // The single attempt and the success rule shared by every request.
  RpcResult Exchange(std::uint16_t cmd_id, zantic_qel_msgs::msg::RPCReply& reply);

  std::shared_ptr<Client> client_;
};

}  // namespace zantic::uvo_impl
