#pragma once

#include "msgs/wire/record.hpp"
#include "msgs/wire/type_support.hpp"

namespace std_msgs::msg {

/// A single bool; the client's heartbeat sends a default one.
class Bool {
  ZANTIC_WIRE_RECORD(Bool,
      (data, bool))
};

using BoolPubSubType = zantic::msgs::TypeSupport<Bool, "std_msgs::msg::dds_::Bool_">;

}  // namespace std_msgs::msg
