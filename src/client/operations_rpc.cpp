#include "client/operations_rpc.hpp"

#include "base/logger.hpp"
#include "client/robot_service_commands.hpp"
#include "client/robot_service_replies.hpp"
#include "client/rpc_exchange.hpp"
#include "client/topic_names.hpp"

namespace zantic::uvo_impl {
namespace {

using uvo_msgs::msg::RPCReply;
using uvo_msgs::msg::RPCRequest;

RPCRequest MakeRequest(std::uint16_t cmd_id) {
  RPCRequest request;
  request.cmd_id(cmd_id);
  return request;
}

std::int32_t AsFlag(bool value) { return value ? 1 : 0; }

}  // namespace

RpcResult OperationsRPC::Init(const middleware2::DefaultNode& node, const std::string& topic_suffix) {
  const std::string name = ChannelName(topic_prefix::kOperationsRpc, topic_suffix);
  base::Logger::instance().Debug("[zantic::uvo::Robot] Creating RPC client on topic: {}", name);
  client_ = std::make_shared<Client>(node.participant(), name);
  return Succeeded();
}

ExchangeOutcome OperationsRPC::Attempt(const RPCRequest& request, RPCReply& reply) {
  return RunAttempts(
      [this](const RPCRequest& out, RPCReply& in) { return client_ != nullptr && client_->Call(out, in, kReplyTimeoutSec); },
      request, reply, kRobotServiceAttempts);
}

RpcResult OperationsRPC::Exchange(const RPCRequest& request, RPCReply& reply) {
  return ResultOf(Attempt(request, reply));
}

RpcResult OperationsRPC::SendRequest(std::uint16_t cmd_id, const std::string& text,
                                     const std::vector<std::int32_t>& ints, const std::vector<float>& floats,
                                     const std::vector<std::string>& strings) {
  RPCRequest request = MakeRequest(cmd_id);
  // The bounded text keeps at most 10000 characters and stops at a zero byte.
  request.cmd_text(eprosima::fastrtps::fixed_string<10000>(text));
  request.int_params(ints);
  request.float_params(floats);
  request.string_params(strings);
  RPCReply reply;
  return Exchange(request, reply);
}

RpcResult OperationsRPC::RequestSwitchMode(std::int32_t mode) {
  return SendRequest(robot_command::kSwitchMode, {}, {mode}, {}, {});
}

RpcResult OperationsRPC::SendToolRequest(std::uint16_t cmd, const std::string& name, const uvo::ToolParams& params) {
  RPCRequest request = MakeRequest(cmd);
  request.tool_data(ToToolData(name, params));
  RPCReply reply;
  return Exchange(request, reply);
}

RpcResult OperationsRPC::RequestToolParams(const std::string& name, std::string& tool_name,
                                           uvo::ToolParams& params) {
  RPCRequest request = MakeRequest(name.empty() ? robot_command::kActiveToolParams : robot_command::kToolParams);
  request.tool_data().name(name);
  RPCReply reply;
  auto result = Exchange(request, reply);
  if (result.first) {
    tool_name = reply.tool_data().name();
    ReadToolParams(reply.tool_data(), params);
  }
  return result;
}

RpcResult OperationsRPC::RequestPayloadCalibration(uvo::ToolParams& params) {
  RPCReply reply;
  auto result = Exchange(MakeRequest(robot_command::kPayloadCalibration), reply);
  if (result.first) {
    ReadPayload(reply.tool_data(), params);
  }
  return result;
}

RpcResult OperationsRPC::DownloadFile(std::uint16_t cmd, const std::string& name, std::vector<std::uint8_t>& bytes) {
  RPCRequest request = MakeRequest(cmd);
  request.cmd_text(eprosima::fastrtps::fixed_string<10000>(name));
  RPCReply reply;
  auto result = Exchange(request, reply);
  return result.first ? DecodeDownload(reply, name, bytes) : result;
}

RpcResult OperationsRPC::UploadFile(std::uint16_t cmd, const std::string& name, std::int32_t crc,
                                    const std::vector<std::uint8_t>& bytes) {
  RPCRequest request = MakeRequest(cmd);
  request.cmd_text(eprosima::fastrtps::fixed_string<10000>(name));
  request.int_params({crc});
  request.byte_data(bytes);
  RPCReply reply;
  return Exchange(request, reply);
}

RpcResult OperationsRPC::RequestPtpConfig(uvo::PtpConfig& config) {
  RPCReply reply;
  auto result = Exchange(MakeRequest(robot_command::kPtpConfig), reply);
  return result.first ? DecodePtpConfig(reply, config) : result;
}

RpcResult OperationsRPC::SetPtpConfig(const uvo::PtpConfig& config) {
  return SendRequest(robot_command::kSetPtpConfig, {},
                     {AsFlag(config.flag_a), static_cast<std::int32_t>(config.network_port), AsFlag(config.flag_b)},
                     {}, {config.time_zone});
}

RpcResult OperationsRPC::RequestRobotInfo(uvo::RobotInfo& info) {
  RPCReply reply;
  auto result = Exchange(MakeRequest(robot_command::kRobotInfo), reply);
  return result.first ? DecodeRobotInfo(reply, info) : result;
}

RpcResult OperationsRPC::RequestReachable(const std::array<double, 7>& pose, const std::vector<double>& seed,
                                          bool flag, std::pair<bool, std::vector<double>>& result) {
  RPCRequest request = MakeRequest(robot_command::kReachable);
  request.int_params({AsFlag(flag)});
  auto& floats = request.float_params();
  floats.assign(pose.begin(), pose.end());
  floats.insert(floats.end(), seed.begin(), seed.end());
  RPCReply reply;
  auto exchanged = Exchange(request, reply);
  return exchanged.first ? DecodeReachable(reply, seed.size(), result) : exchanged;
}

RpcResult OperationsRPC::RequestDeviceStatus(const std::string& name, std::array<bool, 2>& status) {
  RPCRequest request = MakeRequest(robot_command::kDeviceStatus);
  request.string_params({name});
  RPCReply reply;
  auto result = Exchange(request, reply);
  return result.first ? DecodeDeviceStatus(reply, status) : result;
}

RpcResult OperationsRPC::RequestWorkCoordPose(const std::string& name, std::array<double, 7>& pose) {
  RPCRequest request = MakeRequest(robot_command::kWorkCoordPose);
  request.string_params({name});
  RPCReply reply;
  auto result = Exchange(request, reply);
  return result.first ? DecodeWorkCoordPose(reply, pose) : result;
}

RpcResult OperationsRPC::RequestStringList(std::uint16_t cmd, std::vector<std::string>& list) {
  RPCReply reply;
  auto result = Exchange(MakeRequest(cmd), reply);
  if (result.first) {
    list = std::move(reply.string_values());
  }
  return result;
}

RpcResult OperationsRPC::SyncServerVersion(std::string& version) {
  std::vector<std::string> texts;
  if (!RequestStringList(robot_command::kServerVersion, texts).first || !DecodeFirstText(texts, version).first) {
    return Failed("Failed to request UVO server version");
  }
  auto& logger = base::Logger::instance();
  logger.Debug("Received server version = {}", version);
  logger.Debug("[zantic::uvo::Robot] Synced server version");
  return Succeeded();
}

RpcResult OperationsRPC::RequestDeviceParams(const std::string& device,
                                             std::map<std::string, uvo::DeviceParamData>& params) {
  RPCRequest names_request = MakeRequest(robot_command::kDeviceParamNames);
  names_request.string_params({device});
  RPCReply names_reply;
  auto result = Exchange(names_request, names_reply);
  if (!result.first) {
    return result;
  }
  params.clear();
  for (const std::string& name : names_reply.string_values()) {
    RPCRequest request = MakeRequest(robot_command::kDeviceParam);
    request.string_params({device, name});
    RPCReply reply;
    const auto outcome = Attempt(request, reply);
    if (outcome == ExchangeOutcome::kNoReply) {
      return ResultOf(outcome);
    }
    if (outcome == ExchangeOutcome::kRejected) {
      base::Logger::instance().log(
          base::LogLevel::WARN,
          "[zantic::uvo::Device::params] Data type of parameter [{}] is not supported yet and will be omitted", name);
      continue;
    }
    std::optional<uvo::DeviceParamData> value;
    auto decoded = DecodeDeviceParam(reply, value);
    if (!decoded.first) {
      return decoded;
    }
    if (value) {
      params.emplace(name, std::move(*value));
    }
  }
  return Succeeded();
}

}  // namespace zantic::uvo_impl
