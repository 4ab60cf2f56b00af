#pragma once

#include <cstdint>

#include "msgs/wire/record.hpp"
#include "msgs/wire/type_support.hpp"

namespace zantic_qel_msgs::msg {

/// Request of the data service's remote procedure call.
class RPCRequest {
  ZANTIC_WIRE_RECORD(RPCRequest,
      (cmd_id, uint16_t))
};

using RPCRequestPubSubType =
    zantic::msgs::TypeSupport<RPCRequest, "zantic_qel_msgs::msg::dds_::RPCRequest_">;

}  // namespace zantic_qel_msgs::msg
