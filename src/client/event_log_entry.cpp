#include "client/event_log_entry.hpp"

namespace zantic::uvo_impl {

uvo::RobotEvent ToRobotEvent(const zantic_qel_msgs::msg::EventLog& log,
                             std::chrono::sys_time<std::chrono::nanoseconds> received_at) {
  uvo::RobotEvent event{};
  event.level = static_cast<uvo::EventLevel>(log.level());
  event.id = static_cast<int>(log.id());
  event.description = log.description();
  event.consequences = log.consequences();
  event.probable_causes = log.probable_causes();
  event.recommended_actions = log.recommended_actions();
  event.timestamp = received_at;
  return event;
}

std::optional<base::LogLevel> ConsoleLevelOf(uvo::EventLevel level) {
  switch (level) {
    case uvo::EventLevel::INFO:
      return base::LogLevel::INFO;
    case uvo::EventLevel::WARNING:
      return base::LogLevel::WARN;
    case uvo::EventLevel::ERROR:
      return base::LogLevel::ERROR;
    case uvo::EventLevel::CRITICAL:
      return base::LogLevel::CRIT;
    default:
      return std::nullopt;
  }
}

}  // namespace zantic::uvo_impl
