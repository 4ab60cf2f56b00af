#pragma once

#include <cstdint>
#include <string>

#include "msgs/wire/record.hpp"
#include "msgs/wire/type_support.hpp"

namespace zantic_qel_msgs::msg {

/// One event of the robot's log.
class EventLog {
  ZANTIC_WIRE_RECORD(EventLog,
      (level, uint16_t),  // 0 to 4: unknown, info, warning, error, critical
      (id, uint32_t),     // event code
      (description, std::string),
      (consequences, std::string),
      (probable_causes, std::string),
      (recommended_actions, std::string))
};

using EventLogPubSubType =
    zantic::msgs::TypeSupport<EventLog, "zantic_qel_msgs::msg::dds_::EventLog_">;

}  // namespace zantic_qel_msgs::msg
