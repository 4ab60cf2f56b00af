#pragma once

#include <string>
#include <string_view>

namespace zantic::uvo_impl {

/// Name prefixes of the channels to one robot; a channel's name is its
/// prefix followed by the topic suffix of the robot's serial number.
namespace topic_prefix {
inline constexpr std::string_view kHeartbeat = "zantic_uvo/heartbeat/";
inline constexpr std::string_view kRealtimeStates = "zantic_uvo/rt_states/";
inline constexpr std::string_view kMotionCommands = "zantic_uvo/motion_commands/";
inline constexpr std::string_view kOperationsRpc = "zantic_uvo/RPC/";
inline constexpr std::string_view kBasicStreamData = "zantic_qel/basic_stream_data/";
inline constexpr std::string_view kExtraStreamData = "zantic_qel/extra_stream_data/";
inline constexpr std::string_view kRobotLog = "zantic_qel/robot_log/";
inline constexpr std::string_view kQelDataRpc = "zantic_qel/non_stream_rpc/";
}  // namespace topic_prefix

/// The serial number with every '-' replaced by '_' (nothing else changes).
std::string TopicSuffix(std::string_view serial_number);

/// `prefix` followed by `topic_suffix`: the channel name handed to the DDS
/// templates, which put "rt/" in front.
std::string ChannelName(std::string_view prefix, std::string_view topic_suffix);

}  // namespace zantic::uvo_impl
