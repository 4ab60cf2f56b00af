/*
 * Checks the pure conversion of an event log sample into a RobotEvent, and the mapping of event
 * levels to console log levels, with no transport involved.
 */
#include "client/event_log_entry.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <limits>
#include <string>

#include "base/text_cut.hpp"

namespace zantic::uvo_impl {
namespace {

TEST(ToRobotEvent, CopiesTheSampleAndStampsTheReceptionTime) {
  zantic_qel_msgs::msg::EventLog log;
  log.level(2);
  // With the largest 32-bit id, every bit is set, and the event's signed id reads it back as -1.
  log.id(std::numeric_limits<std::uint32_t>::max());
  log.description("Joint 3 too hot");
  log.consequences("Stopped");
  log.probable_causes("Heavy load");
  log.recommended_actions("Let it cool");
  // An arbitrary time point, which the event must carry unchanged.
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

// Every text that an event keeps is cut at 2048 bytes: one of 2048 bytes is
// kept whole, a byte more is cut, each text on its own.
TEST(ToRobotEvent, CutsEachOfItsFourTextsAt2048Bytes) {
  using Log = zantic_qel_msgs::msg::EventLog;
  // Each row pairs a setter of the sample with a pointer to the matching event member, so one loop
  // covers all four texts; the first letter of the name fills the text.
  struct Case {
    const char* text;
    std::function<void(Log&, const std::string&)> send;
    std::string uvo::RobotEvent::*kept;
  };
  const Case cases[] = {
      {"description", [](Log& log, const std::string& text) { log.description(text); }, &uvo::RobotEvent::description},
      {"consequences", [](Log& log, const std::string& text) { log.consequences(text); },
       &uvo::RobotEvent::consequences},
      {"probable_causes", [](Log& log, const std::string& text) { log.probable_causes(text); },
       &uvo::RobotEvent::probable_causes},
      {"recommended_actions", [](Log& log, const std::string& text) { log.recommended_actions(text); },
       &uvo::RobotEvent::recommended_actions},
  };
  constexpr std::size_t kCut = 2048;
  for (const Case& c : cases) {
    // The exact limit, one byte past it, and a megabyte.
    for (const std::size_t size : {kCut, kCut + 1, std::size_t{1'000'000}}) {
      const std::string text(size, c.text[0]);
      Log log;
      c.send(log, text);
      const uvo::RobotEvent event = ToRobotEvent(log, {});
      const std::string& kept = event.*c.kept;
      // Beyond the limit, the result must equal base::CutText at 2048, which decides where the cut
      // falls.
      const std::string expected = size <= kCut ? text : base::CutText(text, kCut);
      // Compared without printing texts of up to a megabyte.
      EXPECT_TRUE(kept == expected) << c.text << " of " << size << " bytes: " << kept.size() << " bytes kept, not "
                                    << expected.size();
    }
  }
}

TEST(ConsoleLevelOf, PrintsOnlyTheFourKnownSeverities) {
  struct Case {
    std::uint16_t level;
    std::optional<base::LogLevel> console;
  };
  // Levels 1 to 4 map to INFO, WARN, ERROR and CRIT; 0, 5, 7 and 65535 print nothing.
  const Case cases[] = {
      {0, std::nullopt},         {1, base::LogLevel::INFO}, {2, base::LogLevel::WARN},
      {3, base::LogLevel::ERROR}, {4, base::LogLevel::CRIT}, {5, std::nullopt},
      {7, std::nullopt},         {65535, std::nullopt},
  };
  for (const auto& c : cases) {
    // The cast lets any 16-bit number be tried as a level.
    EXPECT_EQ(ConsoleLevelOf(static_cast<uvo::EventLevel>(c.level)), c.console) << c.level;
  }
}

}  // namespace
}  // namespace zantic::uvo_impl
