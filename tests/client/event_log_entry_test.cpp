#include "client/event_log_entry.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

namespace zantic::uvo_impl {
namespace {

TEST(ToRobotEvent, CopiesTheSampleAndStampsTheReceptionTime) {
  zantic_qel_msgs::msg::EventLog log;
  log.level(2);
  log.id(std::numeric_limits<std::uint32_t>::max());
  log.description("Joint 3 too hot");
  log.consequences("Stopped");
  log.probable_causes("Heavy load");
  log.recommended_actions("Let it cool");
  const auto received = std::chrono::sys_time<std::chrono::nanoseconds>(std::chrono::nanoseconds(1234567890123));

  const uvo::RobotEvent event = ToRobotEvent(log, received);
  EXPECT_EQ(event.level, uvo::EventLevel::WARNING);
  EXPECT_EQ(event.id, -1);
  EXPECT_EQ(event.description, "Joint 3 too hot");
  EXPECT_EQ(event.consequences, "Stopped");
  EXPECT_EQ(event.probable_causes, "Heavy load");
  EXPECT_EQ(event.recommended_actions, "Let it cool");
  EXPECT_EQ(event.timestamp, received);
}

TEST(ConsoleLevelOf, PrintsOnlyTheFourKnownSeverities) {
  struct Case {
    std::uint16_t level;
    std::optional<base::LogLevel> console;
  };
  const Case cases[] = {
      {0, std::nullopt},         {1, base::LogLevel::INFO}, {2, base::LogLevel::WARN},
      {3, base::LogLevel::ERROR}, {4, base::LogLevel::CRIT}, {5, std::nullopt},
      {7, std::nullopt},         {65535, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ConsoleLevelOf(static_cast<uvo::EventLevel>(c.level)), c.console) << c.level;
  }
}

}  // namespace
}  // namespace zantic::uvo_impl
