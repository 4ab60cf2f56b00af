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

/// Room an event-log reader keeps beyond the nominal size of an event (four
/// texts of 255 characters): 16 KiB, room for all four texts at the length
/// the client keeps of each (2 KiB) in any UTF-8, and far less than a
/// mebibyte per sample held.
inline constexpr uint32_t kEventLogReceiveRoom = 16 * 1024;

using EventLogPubSubType =
    zantic::msgs::TypeSupport<EventLog, "zantic_qel_msgs::msg::dds_::EventLog_", kEventLogReceiveRoom>;

}  // namespace zantic_qel_msgs::msg
