// The event log's own handler, fed samples directly, without DDS.
#include "client/qel_log_event.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/logger.hpp"

namespace zantic::uvo_impl {
namespace {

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

std::string Repeated(const std::string& piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) {
    text += piece;
  }
  return text;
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

  // Each ESC kept shows as four characters: the line is cut in turn, after escaping.
  const std::string whole_line = "[Event Log] [777001] " + Repeated("\\x1B", 2048) + " [... cut from 1000000 bytes]";
  EXPECT_EQ(LineOfEvent(777001),
            whole_line.substr(0, 4096) + " [... cut from " + std::to_string(whole_line.size()) + " bytes]");
}

}  // namespace
}  // namespace zantic::uvo_impl
