#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/rpc_result.hpp"
#include "msgs/uvo_msgs/msg/RPCReply.hpp"
#include "msgs/uvo_msgs/msg/ToolData.hpp"
#include "zantic/uvo/data.hpp"
#include "zantic/uvo/device_params.hpp"
#include "zantic/uvo/ptp_config.hpp"
#include "zantic/uvo/tool_params.hpp"

// Decoders of robot-service replies that have passed the success rule. Each
// checks that the reply holds every entry it reads and reports a failed
// result instead of reading past the end of a list; out-parameters are
// written only on success unless a decoder says otherwise.
namespace zantic::uvo_impl {

/// A file download: the reply's first text must be `name` and its first
/// integer the CRC-32 of its bytes. Fails with "Wrong filename is returned"
/// or "CRC32 checksum mismatch"; on success `bytes` receives the file.
RpcResult DecodeDownload(const uvo_msgs::msg::RPCReply& reply, const std::string& name,
                         std::vector<std::uint8_t>& bytes);

/// A refusal of the joint counts of a robot-information reply.
struct JointCountRefusal {
  /// The request's failure message.
  std::string_view message;
  /// What the Robot throws, naming the counts.
  std::string text;
};

/// Checks the joint counts of a robot-information reply (external axes, arm
/// joints, total), in this order: none negative ("Negative joint count in the
/// server reply"), the two parts adding up to the total ("DoF_e + DoF_m !=
/// DoF"), the total at most `max_total` ("Joint count beyond the supported
/// range"). Texts thrown:
/// "[zantic::uvo::Robot] Robot degrees of freedom received from server are
/// negative: [<DoF_e>] external, [<DoF_m>] arm, [<DoF>] in total";
/// "... are inconsistent: [<DoF_e>] external + [<DoF_m>] arm != [<DoF>] in
/// total"; "... are out of range: [<DoF>], expecting at most [<max_total>]".
std::optional<JointCountRefusal> RefuseJointCounts(std::int32_t external_axes, std::int32_t arm_joints,
                                                   std::int32_t total, std::size_t max_total);

/// The robot information: software version, joint counts, force-torque flag
/// and the four joint-limit blocks (q_max, q_min, dq_max, tau_max). The
/// counts are checked (RefuseJointCounts; a refusal's text goes to
/// `refused_counts`), then the float count (exactly 4 × DoF), before
/// anything is written: `info` is filled only on success.
RpcResult DecodeRobotInfo(const uvo_msgs::msg::RPCReply& reply, std::size_t max_dof, uvo::RobotInfo& info,
                          std::optional<std::string>& refused_counts);

/// A reachability answer: exactly one integer (reachable) and one float per
/// seed value (the joint positions found).
RpcResult DecodeReachable(const uvo_msgs::msg::RPCReply& reply, std::size_t seed_count,
                          std::pair<bool, std::vector<double>>& result);

/// A device status: integer 0 is "enabled", integer 1 "connected".
RpcResult DecodeDeviceStatus(const uvo_msgs::msg::RPCReply& reply, std::array<bool, 2>& status);

/// A work-coordinate pose: exactly 7 floats.
RpcResult DecodeWorkCoordPose(const uvo_msgs::msg::RPCReply& reply, std::array<double, 7>& pose);

/// The PTP settings: exactly 3 integers (flag_a, network_port, flag_b) and 1 text (time_zone).
RpcResult DecodePtpConfig(const uvo_msgs::msg::RPCReply& reply, uvo::PtpConfig& config);

/// The first text of a list; fails when the list is empty.
RpcResult DecodeFirstText(const std::vector<std::string>& texts, std::string& text);

/// The value of one device parameter, from the first non-empty list of the
/// reply: one integer gives int, one float double, several floats a list of
/// doubles, one text a text, several texts a list of texts. Two or more
/// integers fail with "int vector is not a supported variant"; a reply with
/// all three lists empty succeeds with no value.
RpcResult DecodeDeviceParam(const uvo_msgs::msg::RPCReply& reply, std::optional<uvo::DeviceParamData>& value);

/// Widens mass, centre of mass and inertia of a tool record into `params`;
/// the TCP location is left as it is.
void ReadPayload(const uvo_msgs::msg::ToolData& tool, uvo::ToolParams& params);

/// Widens every value of a tool record into `params`.
void ReadToolParams(const uvo_msgs::msg::ToolData& tool, uvo::ToolParams& params);

}  // namespace zantic::uvo_impl
