#include "client/robot_service_replies.hpp"

#include <span>

#include "base/logger.hpp"
#include "client/crc32.hpp"
#include "client/widening.hpp"

namespace zantic::uvo_impl {
namespace {

constexpr std::string_view kFloatBlocksMessage =
    "[zantic::uvo::Robot] Concatenated float container has invalid total size";

// A count of the robot, checked not to be negative, as the record's size.
std::size_t AsSize(std::int32_t count) { return static_cast<std::size_t>(count); }

std::vector<double> WidenBlock(const std::vector<float>& floats, std::size_t block, std::size_t length) {
  const auto first = floats.begin() + static_cast<std::ptrdiff_t>(block * length);
  return {first, first + static_cast<std::ptrdiff_t>(length)};
}

}  // namespace

RpcResult DecodeDownload(const uvo_msgs::msg::RPCReply& reply, const std::string& name,
                         std::vector<std::uint8_t>& bytes) {
  if (reply.string_values().empty() || reply.int_values().empty()) {
    return FailedWithDebugLine(kIncompleteReplyMessage);
  }
  if (reply.string_values().front() != name) {
    return FailedWithDebugLine("Wrong filename is returned");
  }
  if (static_cast<std::uint32_t>(reply.int_values().front()) != Crc32(reply.byte_data())) {
    return FailedWithDebugLine("CRC32 checksum mismatch");
  }
  bytes = reply.byte_data();
  return Succeeded();
}

RpcResult DecodeRobotInfo(const uvo_msgs::msg::RPCReply& reply, std::size_t max_dof, uvo::RobotInfo& info) {
  const auto& ints = reply.int_values();
  if (reply.string_values().empty() || ints.size() < 4) {
    return FailedWithDebugLine(kIncompleteReplyMessage);
  }
  if (ints[0] < 0 || ints[1] < 0 || ints[2] < 0) {
    return FailedWithDebugLine("Negative joint count in the server reply");
  }
  info.software_ver = reply.string_values().front();
  info.DoF_e = AsSize(ints[0]);
  info.DoF_m = AsSize(ints[1]);
  info.DoF = AsSize(ints[2]);
  info.has_FT_sensor = ints[3] != 0;

  if (info.DoF_e + info.DoF_m != info.DoF) {
    return FailedWithDebugLine("DoF_e + DoF_m != DoF");
  }
  if (info.DoF > max_dof) {
    return FailedWithDebugLine("Joint count beyond the supported range");
  }
  const auto& floats = reply.float_values();
  if (floats.size() != 4 * info.DoF) {
    base::Logger::instance().log(base::LogLevel::ERROR, kFloatBlocksMessage);
    return Failed(std::string(kFloatBlocksMessage));
  }
  info.q_max = WidenBlock(floats, 0, info.DoF);
  info.q_min = WidenBlock(floats, 1, info.DoF);
  info.dq_max = WidenBlock(floats, 2, info.DoF);
  info.tau_max = WidenBlock(floats, 3, info.DoF);
  return Succeeded();
}

RpcResult DecodeReachable(const uvo_msgs::msg::RPCReply& reply, std::size_t seed_count,
                          std::pair<bool, std::vector<double>>& result) {
  auto& logger = base::Logger::instance();
  if (reply.int_values().size() != 1) {
    logger.Debug("Size of int container is {}, expecting 1", reply.int_values().size());
    return Failed("Size of int container is unexpected");
  }
  if (reply.float_values().size() != seed_count) {
    logger.Debug("Size of float container is {}, expecting {}", reply.float_values().size(), seed_count);
    return Failed("Size of float container is unexpected");
  }
  result = {reply.int_values().front() != 0, Widen(reply.float_values())};
  return Succeeded();
}

RpcResult DecodeDeviceStatus(const uvo_msgs::msg::RPCReply& reply, std::array<bool, 2>& status) {
  if (reply.int_values().size() < 2) {
    return FailedWithDebugLine(kIncompleteReplyMessage);
  }
  status = {reply.int_values()[0] != 0, reply.int_values()[1] != 0};
  return Succeeded();
}

RpcResult DecodeWorkCoordPose(const uvo_msgs::msg::RPCReply& reply, std::array<double, 7>& pose) {
  const auto& floats = reply.float_values();
  if (floats.size() != pose.size()) {
    return FailedWithDebugLine("Size mismatch between float_container and pose_output");
  }
  std::copy(floats.begin(), floats.end(), pose.begin());
  return Succeeded();
}

RpcResult DecodePtpConfig(const uvo_msgs::msg::RPCReply& reply, uvo::PtpConfig& config) {
  const auto& ints = reply.int_values();
  if (ints.size() != 3 || reply.string_values().size() != 1) {
    return FailedWithDebugLine("Incorrect number of data in the server reply");
  }
  config.flag_a = ints[0] != 0;
  config.network_port = static_cast<uvo::NetworkPort>(ints[1]);
  config.flag_b = ints[2] != 0;
  config.time_zone = reply.string_values().front();
  return Succeeded();
}

RpcResult DecodeFirstText(const std::vector<std::string>& texts, std::string& text) {
  if (texts.empty()) {
    return FailedWithDebugLine(kIncompleteReplyMessage);
  }
  text = texts.front();
  return Succeeded();
}

RpcResult DecodeDeviceParam(const uvo_msgs::msg::RPCReply& reply, std::optional<uvo::DeviceParamData>& value) {
  const auto& ints = reply.int_values();
  const auto& floats = reply.float_values();
  const auto& texts = reply.string_values();
  if (!ints.empty()) {
    if (ints.size() > 1) {
      return FailedWithDebugLine("int vector is not a supported variant");
    }
    value = static_cast<int>(ints.front());
  } else if (!floats.empty()) {
    value = floats.size() == 1 ? uvo::DeviceParamData(static_cast<double>(floats.front()))
                               : uvo::DeviceParamData(Widen(floats));
  } else if (!texts.empty()) {
    value = texts.size() == 1 ? uvo::DeviceParamData(texts.front()) : uvo::DeviceParamData(texts);
  } else {
    value.reset();
  }
  return Succeeded();
}

uvo_msgs::msg::ToolData ToToolData(const std::string& name, const uvo::ToolParams& params) {
  uvo_msgs::msg::ToolData tool;
  tool.name(name);
  tool.mass(static_cast<float>(params.mass));
  tool.center_of_mass(Narrow(params.center_of_mass));
  tool.inertia(Narrow(params.inertia));
  tool.tcp_pose(Narrow(params.tcp_location));
  return tool;
}

void ReadPayload(const uvo_msgs::msg::ToolData& tool, uvo::ToolParams& params) {
  params.mass = tool.mass();
  params.center_of_mass = Widen(tool.center_of_mass());
  params.inertia = Widen(tool.inertia());
}

void ReadToolParams(const uvo_msgs::msg::ToolData& tool, uvo::ToolParams& params) {
  ReadPayload(tool, params);
  params.tcp_location = Widen(tool.tcp_pose());
}

}  // namespace zantic::uvo_impl
