// The event log's own handler, fed samples directly, without DDS.
#include "client/qel_log_event.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/logger.hpp"
#include "repeated_text.hpp"

namespace zantic::uvo_impl {
namespace {

using test::Repeated;

TEST(QELLogEventHandler, KeepsTheNewestTenThousandEventsOldestFirst) {
  QELLogEvent log;
  zantic_qel_msgs::msg::EventLog sample;  // level 0: kept, not printed
  constexpr std::uint32_t kSent = 10'005;
  for (std::uint32_t id = 0; id < kSent; ++id) {
    sample.id(id);
    log.Receive(sample);
  }
  const std::vector<uvo::RobotEvent> events = log.events();
  ASSERT_EQ(events.size(), 10'000U);
  EXPECT_EQ(events.front().id, 5);
  EXPECT_EQ(events.back().id, 10'004);
}

// The log line of the event with `id` in the process's logger history; empty when there is none.
std::string LineOfEvent(std::uint32_t id) {
  const std::string prefix = "[Event Log] [" + std::to_string(id) + "] ";
  for (const base::LogRecord& record : base::Logger::instance().history()) {
    if (record.message.starts_with(prefix)) {
      return record.message;
    }
  }
  return {};
}

TEST(QELLogEventHandler, CutsAMegabyteTextInTheEventAndItsEscapedLineInTheLog) {
  QELLogEvent log;
  zantic_qel_msgs::msg::EventLog sample;
  sample.level(2);
  sample.id(777001);
  sample.description(std::string(1'000'000, '\x1b'));
  sample.consequences(std::string(1'000'000, 'c'));
  log.Receive(sample);

  const uvo::RobotEvent kept = log.events().back();
  EXPECT_EQ(kept.description, std::string(2048, '\x1b') + " [... cut from 1000000 bytes]");
  EXPECT_EQ(kept.consequences, std::string(2048, 'c') + " [... cut from 1000000 bytes]");
  EXPECT_EQ(kept.probable_causes, "");

  // Each ESC shows as four characters: 512 of them fill the line's 2048
  // bytes of description, and the marker names what the robot sent.
  EXPECT_EQ(LineOfEvent(777001), "[Event Log] [777001] " + Repeated("\\x1B", 512) + " [... cut from 1000000 bytes]");
}

// The console line escapes the robot's description and cuts it at 2048
// printable bytes, whole characters and whole escapes only.
TEST(QELLogEventHandler, ItsLogLineCutsTheEscapedDescriptionAtAWholeEscapeAndNamesTheSizeSent) {
  const std::string c1 = "\xc2\x9b";
  const struct {
    const char* name;
    std::string description;
    std::string printed;
  } cases[] = {
      {"short, with a control character", "x\x1by", "x\\x1By"},
      {"plain, cut as the event keeps it", std::string(3000, 'd'),
       std::string(2048, 'd') + " [... cut from 3000 bytes]"},
      {"escapes off the cut by one", "a" + std::string(999'999, '\x1b'),
       "a" + Repeated("\\x1B", 511) + " [... cut from 1000000 bytes]"},
      {"escapes off the cut by two", "ab" + std::string(999'998, '\x1b'),
       "ab" + Repeated("\\x1B", 511) + " [... cut from 1000000 bytes]"},
      {"escapes off the cut by three", "abc" + std::string(999'997, '\x1b'),
       "abc" + Repeated("\\x1B", 511) + " [... cut from 1000000 bytes]"},
      {"C1 controls in UTF-8, eight bytes each", "abc" + Repeated(c1, 499'998) + "x",
       "abc" + Repeated("\\xC2\\x9B", 255) + " [... cut from 1000000 bytes]"},
  };
  std::uint32_t id = 777100;
  for (const auto& c : cases) {
    QELLogEvent log;
    zantic_qel_msgs::msg::EventLog sample;
    sample.level(1);
    sample.id(++id);
    sample.description(c.description);
    log.Receive(sample);
    EXPECT_EQ(LineOfEvent(id), "[Event Log] [" + std::to_string(id) + "] " + c.printed) << c.name;
  }
}

}  // namespace
}  // namespace zantic::uvo_impl
