/*
 * Builds uvo RPCRequest messages and runs each of them through one shared attempt loop.
 * MakeRequest sets the command number and the text list, and the typed methods then add text,
 * integers, floats, bytes or tool data. Each request then goes through Command, when only success
 * matters, or Query, which hands an answered reply to a decoder that writes the caller's
 * out-parameters. Attempt wraps the client's Call in RunAttempts with kRobotServiceAttempts and
 * kReplyTimeoutSec, and ResultOf turns its outcome into a result. RequestDeviceParams alone
 * inspects the raw outcome, so it can tell a missing reply from a rejected parameter.
 */
#include "client/operations_rpc.hpp"

#include "base/logger.hpp"
#include "base/printable_text.hpp"
#include "client/open_channel.hpp"
#include "client/robot_service_commands.hpp"
#include "client/robot_service_replies.hpp"

namespace zantic::uvo_impl {
namespace {

using uvo_msgs::msg::RPCReply;
using uvo_msgs::msg::RPCRequest;

// The texts are taken by value so they can be moved into the request; the default sends no texts.
RPCRequest MakeRequest(std::uint16_t cmd_id, std::vector<std::string> strings = {}) {
  RPCRequest request;
  request.cmd_id(cmd_id);
  request.string_params(std::move(strings));
  return request;
}

// The request's text: at most 10000 characters, and none from the first zero byte on.
eprosima::fastrtps::fixed_string<10000> RequestText(const std::string& text) {
  return eprosima::fastrtps::fixed_string<10000>(text);
}

// Booleans travel in the integer list, so true becomes 1 and false becomes 0.
std::int32_t AsFlag(bool value) { return value ? 1 : 0; }

}  // namespace

RpcResult OperationsRPC::Init(const middleware2::DefaultNode& node, const std::string& topic_suffix) {
  // Until this runs client_ stays null, and the call lambda in Attempt then returns false on every
  // attempt.
  client_ = OpenRpcClient<Client>(topic_prefix::kOperationsRpc, topic_suffix, node.participant());
  return Succeeded();
}

ExchangeOutcome OperationsRPC::Attempt(const RPCRequest& request, RPCReply& reply) {
  // The lambda yields false without a client; otherwise it forwards the acceptance test that
  // RunAttempts supplies to Call.
  return RunAttempts(
      [this](const RPCRequest& out, RPCReply& in, const auto& accepts) {
        return client_ != nullptr && client_->Call(out, in, kReplyTimeoutSec, accepts);
      },
      request, reply, kRobotServiceAttempts);
}

template <typename Decode>
RpcResult OperationsRPC::Query(const RPCRequest& request, Decode&& decode) {
  RPCReply reply;
  // decode runs only on a successful result, so decoders never touch out-parameters after a failed
  // exchange, and the failed result is returned unchanged.
  const RpcResult result = ResultOf(Attempt(request, reply));
  return result.first ? decode(reply) : result;
}

RpcResult OperationsRPC::Command(const RPCRequest& request) {
  return Query(request, [](const RPCReply&) { return Succeeded(); });
}

RpcResult OperationsRPC::SendRequest(std::uint16_t cmd_id, const std::string& text,
                                     const std::vector<std::int32_t>& ints, const std::vector<float>& floats,
                                     const std::vector<std::string>& strings) {
  RPCRequest request = MakeRequest(cmd_id, strings);
  request.cmd_text(RequestText(text));
  request.int_params(ints);
  request.float_params(floats);
  return Command(request);
}

RpcResult OperationsRPC::RequestSwitchMode(std::int32_t mode) {
  // The mode travels as the single integer, and the text, floats and strings stay empty.
  return SendRequest(robot_command::kSwitchMode, {}, {mode}, {}, {});
}

RpcResult OperationsRPC::SendToolRequest(std::uint16_t cmd, const uvo_msgs::msg::ToolData& tool) {
  RPCRequest request = MakeRequest(cmd);
  request.tool_data(tool);
  return Command(request);
}

RpcResult OperationsRPC::RequestToolParams(const std::string& name, std::string& tool_name,
                                           uvo::ToolParams& params) {
  // An empty name selects the active-tool command, and the name is set in tool_data either way, so
  // the empty name travels too.
  RPCRequest request = MakeRequest(name.empty() ? robot_command::kActiveToolParams : robot_command::kToolParams);
  request.tool_data().name(name);
  return Query(request, [&](const RPCReply& reply) {
    // tool_name comes from the reply rather than the request, which yields the active tool's name
    // when the requested name was empty.
    tool_name = reply.tool_data().name();
    ReadToolParams(reply.tool_data(), params);
    return Succeeded();
  });
}

RpcResult OperationsRPC::RequestPayloadCalibration(uvo::ToolParams& params) {
  return Query(MakeRequest(robot_command::kPayloadCalibration), [&](const RPCReply& reply) {
    ReadPayload(reply.tool_data(), params);
    return Succeeded();
  });
}

RpcResult OperationsRPC::DownloadFile(std::uint16_t cmd, const std::string& name, std::vector<std::uint8_t>& bytes) {
  RPCRequest request = MakeRequest(cmd);
  request.cmd_text(RequestText(name));
  // DecodeDownload is given the requested name so it can compare it with the name the reply
  // echoes.
  return Query(request, [&](const RPCReply& reply) { return DecodeDownload(reply, name, bytes); });
}

RpcResult OperationsRPC::UploadFile(std::uint16_t cmd, const std::string& name, std::int32_t crc,
                                    const std::vector<std::uint8_t>& bytes) {
  RPCRequest request = MakeRequest(cmd);
  request.cmd_text(RequestText(name));
  // The CRC is the only integer, and the file content goes as byte_data.
  request.int_params({crc});
  request.byte_data(bytes);
  return Command(request);
}

RpcResult OperationsRPC::RequestPtpConfig(uvo::PtpConfig& config) {
  return Query(MakeRequest(robot_command::kPtpConfig),
               [&](const RPCReply& reply) { return DecodePtpConfig(reply, config); });
}

RpcResult OperationsRPC::SetPtpConfig(const uvo::PtpConfig& config) {
  return SendRequest(robot_command::kSetPtpConfig, {},
                     {AsFlag(config.flag_a), static_cast<std::int32_t>(config.network_port), AsFlag(config.flag_b)},
                     {}, {config.time_zone});
}

RpcResult OperationsRPC::RequestRobotInfo(uvo::RobotInfo& info, std::size_t max_dof,
                                          std::optional<std::string>& refused_counts) {
  return Query(MakeRequest(robot_command::kRobotInfo),
               [&](const RPCReply& reply) { return DecodeRobotInfo(reply, max_dof, info, refused_counts); });
}

RpcResult OperationsRPC::RequestReachable(const std::array<float, 7>& pose, const std::vector<float>& seed, bool flag,
                                          std::pair<bool, std::vector<double>>& result) {
  RPCRequest request = MakeRequest(robot_command::kReachable);
  request.int_params({AsFlag(flag)});
  auto& floats = request.float_params();
  // The float list is the seven pose values followed by the seed, so a six-value seed gives 13
  // floats; seed.size() tells DecodeReachable how many joint values to expect.
  floats.assign(pose.begin(), pose.end());
  floats.insert(floats.end(), seed.begin(), seed.end());
  return Query(request, [&](const RPCReply& reply) { return DecodeReachable(reply, seed.size(), result); });
}

RpcResult OperationsRPC::RequestDeviceStatus(const std::string& name, std::array<bool, 2>& status) {
  return Query(MakeRequest(robot_command::kDeviceStatus, {name}),
               [&](const RPCReply& reply) { return DecodeDeviceStatus(reply, status); });
}

RpcResult OperationsRPC::RequestWorkCoordPose(const std::string& name, std::array<double, 7>& pose) {
  return Query(MakeRequest(robot_command::kWorkCoordPose, {name}),
               [&](const RPCReply& reply) { return DecodeWorkCoordPose(reply, pose); });
}

RpcResult OperationsRPC::QueryTexts(const RPCRequest& request, std::vector<std::string>& texts) {
  return Query(request, [&](const RPCReply& reply) {
    // Assignment replaces texts whole, even with an empty list.
    texts = reply.string_values();
    return Succeeded();
  });
}

RpcResult OperationsRPC::RequestStringList(std::uint16_t cmd, std::vector<std::string>& list) {
  return QueryTexts(MakeRequest(cmd), list);
}

RpcResult OperationsRPC::SyncServerVersion(std::string& version) {
  std::vector<std::string> texts;
  // Short-circuit evaluation runs DecodeFirstText only after a successful exchange, and either
  // failure gives the same message; version is written only by DecodeFirstText.
  if (!RequestStringList(robot_command::kServerVersion, texts).first || !DecodeFirstText(texts, version).first) {
    return Failed("Failed to request UVO server version");
  }
  auto& logger = base::Logger::instance();
  // The version text comes from the robot, so its control characters are escaped before logging.
  logger.Debug("Received server version = {}", base::EscapeControlCharacters(version));
  logger.Debug("[zantic::uvo::Robot] Synced server version");
  return Succeeded();
}

RpcResult OperationsRPC::RequestDeviceParams(const std::string& device,
                                             std::map<std::string, uvo::DeviceParamData>& params) {
  std::vector<std::string> names;
  const RpcResult listed = QueryTexts(MakeRequest(robot_command::kDeviceParamNames, {device}), names);
  if (!listed.first) {
    return listed;
  }
  // Clearing happens only after the name list arrived, so a failed listing leaves params as it
  // was.
  params.clear();
  for (const std::string& name : names) {
    RPCReply reply;
    // Each name goes through Attempt directly rather than Query, because a rejected reply must be
    // skipped instead of returned.
    const auto outcome = Attempt(MakeRequest(robot_command::kDeviceParam, {device, name}), reply);
    // A missing reply ends the whole operation, and the parameters read so far stay in params.
    if (outcome == ExchangeOutcome::kNoReply) {
      return ResultOf(outcome);
    }
    if (outcome == ExchangeOutcome::kRejected) {
      // The name comes from the robot, so it is logged as a bounded printable excerpt.
      base::Logger::instance().log(
          base::LogLevel::WARN,
          "[zantic::uvo::Device::params] Data type of parameter [{}] is not supported yet and will be omitted",
          base::PrintableExcerpt(name, base::kMaxBracketedName));
      continue;
    }
    std::optional<uvo::DeviceParamData> value;
    const RpcResult decoded = DecodeDeviceParam(reply, value);
    // A decode failure also ends the operation and keeps the earlier parameters.
    if (!decoded.first) {
      return decoded;
    }
    // A decoded empty value adds nothing, and emplace keeps the first entry when a name appears
    // twice in the list.
    if (value) {
      params.emplace(name, std::move(*value));
    }
  }
  return Succeeded();
}

}  // namespace zantic::uvo_impl
