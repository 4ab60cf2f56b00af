#pragma once

#include <chrono>
#include <cstddef>
#include <optional>

#include "base/logger.hpp"
#include "msgs/zantic_qel_msgs/msg/EventLog.hpp"
#include "zantic/uvo/data.hpp"

namespace zantic::uvo_impl {

/// Bytes of an event text that the client keeps: more than the robot's
/// texts of 255 characters take even in four-byte UTF-8, so that no real
/// event is cut.
inline constexpr std::size_t kMaxEventTextLength = 2048;

/// The event of a received event-log sample: level and id taken as they
/// are (the 32-bit id read as a signed int), the four texts copied and cut
/// at kMaxEventTextLength bytes (see base::CutText), and `received_at` as its
/// time stamp.
uvo::RobotEvent ToRobotEvent(const zantic_qel_msgs::msg::EventLog& log,
                             std::chrono::sys_time<std::chrono::nanoseconds> received_at);

/// The console level of an event: 1 INFO, 2 WARN, 3 ERROR, 4 CRIT; none for
/// 0 and levels above 4, which are kept but not printed.
std::optional<base::LogLevel> ConsoleLevelOf(uvo::EventLevel level);

}  // namespace zantic::uvo_impl
