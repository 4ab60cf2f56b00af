/*
 * Converts a received event-log sample into the client's event, and chooses the console level at
 * which an event is printed.
 */
#include "client/event_log_entry.hpp"

#include "base/text_cut.hpp"

namespace zantic::uvo_impl {

uvo::RobotEvent ToRobotEvent(const zantic_qel_msgs::msg::EventLog& log,
                             std::chrono::sys_time<std::chrono::nanoseconds> received_at) {
  uvo::RobotEvent event{};
  // The level is cast without a check; values outside the named ones fall to ConsoleLevelOf's
  // default and print as Unknown in the record printer.
  event.level = static_cast<uvo::EventLevel>(log.level());
  event.id = static_cast<int>(log.id());
  // The cut bounds the memory an event keeps, whatever length the sample carries, and never splits
  // a UTF-8 sequence.
  event.description = base::CutText(log.description(), kMaxEventTextLength);
  event.consequences = base::CutText(log.consequences(), kMaxEventTextLength);
  event.probable_causes = base::CutText(log.probable_causes(), kMaxEventTextLength);
  event.recommended_actions = base::CutText(log.recommended_actions(), kMaxEventTextLength);
  // The stored time is the receive time, not a time taken from the sample.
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
    // Covers level 0 and every value beyond 4.
    default:
      return std::nullopt;
  }
}

}  // namespace zantic::uvo_impl
