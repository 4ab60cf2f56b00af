#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "msgs/wire/record.hpp"
#include "msgs/wire/type_support.hpp"

namespace zantic_qel_msgs::msg {

/// Reply of the data service's remote procedure call; `cmd_id` echoes the request's.
class RPCReply {
  ZANTIC_WIRE_RECORD(RPCReply,
      (cmd_id, uint16_t),
      (success, bool),
      (string_values, std::vector<std::string>),
      (float_values, std::vector<float>))
};

using RPCReplyPubSubType =
    zantic::msgs::TypeSupport<RPCReply, "zantic_qel_msgs::msg::dds_::RPCReply_">;

}  // namespace zantic_qel_msgs::msg
