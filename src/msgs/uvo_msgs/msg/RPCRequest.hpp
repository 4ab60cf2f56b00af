#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <fastrtps/utils/fixed_size_string.hpp>

#include "msgs/uvo_msgs/msg/ToolData.hpp"
#include "msgs/wire/record.hpp"
#include "msgs/wire/type_support.hpp"

namespace uvo_msgs::msg {

/// Longest command text.
inline constexpr std::size_t kMaxCommandTextLength = 10000;
/// Bound of the raw bytes of one request or reply.
inline constexpr std::size_t kMaxByteDataLength = 1000000;

/// Command text of a request: cut at kMaxCommandTextLength characters.
using CommandText = eprosima::fastrtps::fixed_string<kMaxCommandTextLength>;

/// Request of the robot service's remote procedure call.
class RPCRequest {
  ZANTIC_WIRE_RECORD(RPCRequest,
      (cmd_id, uint16_t),
      (int_params, std::vector<int32_t>),
      (float_params, std::vector<float>),
      (string_params, std::vector<std::string>),
      (cmd_text, CommandText),
      (byte_data, zantic::msgs::Bounded<std::vector<uint8_t>, kMaxByteDataLength>),
      (tool_data, ToolData))
};

using RPCRequestPubSubType =
    zantic::msgs::TypeSupport<RPCRequest, "uvo_msgs::msg::dds_::RPCRequest_">;

}  // namespace uvo_msgs::msg
