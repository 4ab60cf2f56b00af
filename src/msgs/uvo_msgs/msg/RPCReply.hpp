/*
 * Declares the reply record of the robot service's remote procedure call and its Fast DDS type
 * support, encoded field by field in the listed order.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "msgs/uvo_msgs/msg/RPCRequest.hpp"
#include "msgs/uvo_msgs/msg/ToolData.hpp"
#include "msgs/wire/record.hpp"
#include "msgs/wire/type_support.hpp"

namespace uvo_msgs::msg {

/// Reply of the robot service's remote procedure call; `cmd_id` echoes the request's.
class RPCReply {
  // Only byte_data has a bound, so a longer one makes deserialize fail; the unbounded vectors and
  // texts give readers extra receive room.
  ZANTIC_WIRE_RECORD(RPCReply,
      (cmd_id, int32_t),
      (success, bool),
      (int_values, std::vector<int32_t>),
      (float_values, std::vector<float>),
      (string_values, std::vector<std::string>),
      (byte_data, zantic::msgs::Bounded<std::vector<uint8_t>, kMaxByteDataLength>),
      (tool_data, ToolData))
};

using RPCReplyPubSubType = zantic::msgs::TypeSupport<RPCReply, "uvo_msgs::msg::dds_::RPCReply_">;

}  // namespace uvo_msgs::msg
