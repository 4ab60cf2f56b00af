/*
 * Turns robot-service replies into client values. Each decoder first checks the lengths of the
 * reply's integer, float and text lists against what it will read, and fails through
 * FailedWithDebugLine or Failed when they are short or wrong. Only then does it write its
 * out-parameter. RefuseJointCounts is the gate of DecodeRobotInfo: it builds both the request's
 * short message and a longer text naming the counts. The helpers in the anonymous namespace build
 * those texts and slice the float list into per-joint blocks.
 */
#include "client/robot_service_replies.hpp"

#include "base/logger.hpp"
#include "client/crc32.hpp"
#include "client/widening.hpp"

namespace zantic::uvo_impl {
namespace {

constexpr std::string_view kFloatBlocksMessage =
    "[zantic::uvo::Robot] Concatenated float container has invalid total size";

// A count of the robot, checked not to be negative, as the record's size.
std::size_t AsSize(std::int32_t count) { return static_cast<std::size_t>(count); }

constexpr std::string_view kJointCountTextStart =
    "[zantic::uvo::Robot] Robot degrees of freedom received from server are ";

// A joint count or bound as a refusal names it: "[<count>]".
template <class Count>
std::string Named(Count count) {
  // Named(7) gives "[7]"; int32 counts and size_t bounds print alike.
  return std::string("[").append(std::to_string(count)).append("]");
}

JointCountRefusal CountRefusal(std::string_view message, const std::string& detail) {
  return {message, std::string(kJointCountTextStart) + detail};
}

std::vector<double> WidenBlock(const std::vector<float>& floats, std::size_t block, std::size_t length) {
  // Block `block` starts at block * length. With length 7, q_min (block 1) takes floats 7 to 13.
  // The caller has checked that the list holds exactly 4 * length floats, so every block lies
  // inside it.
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
  // The cast keeps the low 32 bits, so a checksum that arrives as a negative signed value still
  // matches the unsigned Crc32.
  if (static_cast<std::uint32_t>(reply.int_values().front()) != Crc32(reply.byte_data())) {
    return FailedWithDebugLine("CRC32 checksum mismatch");
  }
  // Copied only after name and checksum agree, so a rejected download leaves `bytes` untouched.
  bytes = reply.byte_data();
  return Succeeded();
}

std::optional<JointCountRefusal> RefuseJointCounts(std::int32_t external_axes, std::int32_t arm_joints,
                                                   std::int32_t total, std::size_t max_total) {
  // Negatives are checked first, so the sum and AsSize below never see them. The counts (-1, 7, 6)
  // are refused here as negative, not as inconsistent.
  if (external_axes < 0 || arm_joints < 0 || total < 0) {
    return CountRefusal("Negative joint count in the server reply", "negative: " + Named(external_axes) +
                                                                        " external, " + Named(arm_joints) + " arm, " +
                                                                        Named(total) + " in total");
  }
  // Widened: two counts of up to 2^31 - 1 add up without overflow.
  if (std::int64_t{external_axes} + arm_joints != total) {
    return CountRefusal("DoF_e + DoF_m != DoF", "inconsistent: " + Named(external_axes) + " external + " +
                                                    Named(arm_joints) + " arm != " + Named(total) + " in total");
  }
  // total is non-negative here, so the conversion is exact. With max_total 7, a total of 8 is
  // refused.
  if (AsSize(total) > max_total) {
    return CountRefusal("Joint count beyond the supported range",
                        "out of range: " + Named(total) + ", expecting at most " + Named(max_total));
  }
  return std::nullopt;
}

RpcResult DecodeRobotInfo(const uvo_msgs::msg::RPCReply& reply, std::size_t max_dof, uvo::RobotInfo& info,
                          std::optional<std::string>& refused_counts) {
  const auto& ints = reply.int_values();
  if (reply.string_values().empty() || ints.size() < 4) {
    return FailedWithDebugLine(kIncompleteReplyMessage);
  }
  // A refusal returns before `info` is touched. The result carries the short message and
  // refused_counts the long text.
  if (std::optional<JointCountRefusal> refusal = RefuseJointCounts(ints[0], ints[1], ints[2], max_dof)) {
    refused_counts = std::move(refusal->text);
    return FailedWithDebugLine(refusal->message);
  }
  const std::size_t dof = AsSize(ints[2]);
  const auto& floats = reply.float_values();
  // Four blocks of dof floats are needed, so a dof of 7 requires exactly 28. This failure is
  // logged at ERROR instead of through FailedWithDebugLine.
  if (floats.size() != 4 * dof) {
    base::Logger::instance().log(base::LogLevel::ERROR, kFloatBlocksMessage);
    return Failed(std::string(kFloatBlocksMessage));
  }
  info.software_ver = reply.string_values().front();
  info.DoF_e = AsSize(ints[0]);
  info.DoF_m = AsSize(ints[1]);
  info.DoF = dof;
  // Any non-zero integer counts as having the sensor.
  info.has_FT_sensor = ints[3] != 0;
  info.q_max = WidenBlock(floats, 0, dof);
  info.q_min = WidenBlock(floats, 1, dof);
  info.dq_max = WidenBlock(floats, 2, dof);
  info.tau_max = WidenBlock(floats, 3, dof);
  return Succeeded();
}

RpcResult DecodeReachable(const uvo_msgs::msg::RPCReply& reply, std::size_t seed_count,
                          std::pair<bool, std::vector<double>>& result) {
  auto& logger = base::Logger::instance();
  // Exactly one integer is required; a longer list fails instead of being read from its first
  // entry.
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
  // pose.size() is 7, so 6 or 8 floats both fail.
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
    // Integers take precedence: a reply with one integer and some floats yields the integer and
    // ignores the floats.
    if (ints.size() > 1) {
      return FailedWithDebugLine("int vector is not a supported variant");
    }
    value = static_cast<int>(ints.front());
  } else if (!floats.empty()) {
    // One float becomes a double and several become a widened list, so the alternative held
    // depends on the count alone.
    value = floats.size() == 1 ? uvo::DeviceParamData(static_cast<double>(floats.front()))
                               : uvo::DeviceParamData(Widen(floats));
  } else if (!texts.empty()) {
    value = texts.size() == 1 ? uvo::DeviceParamData(texts.front()) : uvo::DeviceParamData(texts);
  } else {
    // With all three lists empty the call still succeeds and clears `value`, which is the one
    // success that writes no data.
    value.reset();
  }
  return Succeeded();
}

void ReadPayload(const uvo_msgs::msg::ToolData& tool, uvo::ToolParams& params) {
  params.mass = tool.mass();
  params.center_of_mass = Widen(tool.center_of_mass());
  params.inertia = Widen(tool.inertia());
}

void ReadToolParams(const uvo_msgs::msg::ToolData& tool, uvo::ToolParams& params) {
  // Reuses ReadPayload so both readers fill the payload the same way; only the TCP pose is added
  // here.
  ReadPayload(tool, params);
  params.tcp_location = Widen(tool.tcp_pose());
}

}  // namespace zantic::uvo_impl
