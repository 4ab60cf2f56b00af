// The event log against a simulated robot that sends hostile texts and more
// events than the log keeps.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/text_cut.hpp"
#include "client/event_log_entry.hpp"
#include "client/qel_log_event.hpp"
#include "log_lines.hpp"
#include "msgs/wire/type_support.hpp"
#include "sim_rig.hpp"
#include "wait_until.hpp"

namespace zantic::uvo_impl {
namespace {

using zantic::test::WaitUntil;

using EventLogOverWire = test::SimRigSuite<>;

zantic_qel_msgs::msg::EventLog Event(std::uint16_t level, std::uint32_t id, const std::string& description) {
  zantic_qel_msgs::msg::EventLog event;
  event.level(level);
  event.id(id);
  event.description(description);
  return event;
}

// An event of `size` bytes on the wire, its encapsulation included: its last
// text, which no alignment follows, takes what the others leave.
zantic_qel_msgs::msg::EventLog EventOfPayloadSize(std::uint32_t id, std::size_t size) {
  zantic_qel_msgs::msg::EventLog event = Event(0, id, "");
  const std::size_t without_text =
      zantic_qel_msgs::msg::EventLog::getCdrSerializedSize(event) + msgs::kEncapsulationSize;
  event.recommended_actions(std::string(size - without_text, 'r'));
  EXPECT_EQ(zantic_qel_msgs::msg::EventLog::getCdrSerializedSize(event) + msgs::kEncapsulationSize, size);
  return event;
}

// Whether the newest event kept has id `id`.
bool NewestIs(const QELLogEvent& log, std::uint32_t id) {
  const auto events = log.events();
  return !events.empty() && events.back().id == static_cast<int>(id);
}

TEST_F(EventLogOverWire, ControlCharactersAreEscapedOnTheConsoleAndKeptInTheEvent) {
  // The log history belongs to the whole process, which may run this test
  // again: each run's events have ids of their own, so that only the lines
  // this run caused are counted.
  static std::uint32_t run = 0;
  const std::uint32_t first_id = 4100 + 10 * run++;
  const struct {
    std::uint32_t id_offset;
    std::string description;
    std::string escaped;
  } cases[] = {
      {1, "\x1b[2J\x1b[Hcleared", "\\x1B[2J\\x1B[Hcleared"},
      {2, "ok\r\n[ERROR] forged", "ok\\x0D\\x0A[ERROR] forged"},
      {3, "bell\a and delete\x7f", "bell\\x07 and delete\\x7F"},
  };
  for (const auto& c : cases) {
    const std::uint32_t id = first_id + c.id_offset;
    const std::string line = "[Event Log] [" + std::to_string(id) + "] " + c.escaped;
    ASSERT_TRUE(robot().PublishEvent(Event(2, id, c.description)));
    ASSERT_TRUE(WaitUntil([&] { return NewestIs(client().qel_log_event, id); })) << id;
    EXPECT_EQ(client().qel_log_event.events().back().description, c.description) << id;
    // The event is kept before its line is printed.
    EXPECT_TRUE(WaitUntil([&] { return test::CountLogLines(line) >= 1U; })) << line;
    EXPECT_EQ(test::CountLogLines(line), 1U) << line;
  }
}

TEST_F(EventLogOverWire, LongTextsArriveWhole) {
  zantic_qel_msgs::msg::EventLog event = Event(3, 4201, std::string(1000, 'd'));
  event.consequences(std::string(1000, 'c'));
  event.probable_causes(std::string(1000, 'p'));
  event.recommended_actions(std::string(1000, 'r'));
  ASSERT_TRUE(robot().PublishEvent(event));
  ASSERT_TRUE(WaitUntil([&] { return NewestIs(client().qel_log_event, 4201); }));
  const uvo::RobotEvent kept = client().qel_log_event.events().back();
  EXPECT_EQ(kept.description, event.description());
  EXPECT_EQ(kept.consequences, event.consequences());
  EXPECT_EQ(kept.probable_causes, event.probable_causes());
  EXPECT_EQ(kept.recommended_actions, event.recommended_actions());
}

// The reader of the event log is built for events of 17436 bytes on the
// wire: the nominal size (four texts of 255 characters, 1052 bytes) and 16 KiB
// of room. Such an event arrives and is kept cut; one of 4 bytes more never
// does, however large the robot's writer makes it.
TEST_F(EventLogOverWire, AnEventOf17436BytesArrivesAndIsKeptCutAndOneOf4BytesMoreNever) {
  constexpr std::size_t kReceiveCapacity = 17'436;
  const auto type = client().default_node.participant()->find_type("zantic_qel_msgs::msg::dds_::EventLog_");
  ASSERT_NE(type.get(), nullptr);
  EXPECT_EQ(type->m_typeSize, kReceiveCapacity) << "the size the reader is built with";

  // Each run of the test in one process has ids of its own.
  static std::uint32_t run = 0;
  const std::uint32_t first_id = 700000 + 10 * run++;
  const struct {
    const char* label;
    zantic_qel_msgs::msg::EventLog event;
    bool kept;
  } cases[] = {
      {"the reader's capacity", EventOfPayloadSize(first_id, kReceiveCapacity), true},
      {"4 bytes beyond it", EventOfPayloadSize(first_id + 1, kReceiveCapacity + 4), false},
      {"a small one after them", EventOfPayloadSize(first_id + 2, 100), true},
  };
  std::vector<int> expected;
  for (const auto& c : cases) {
    ASSERT_TRUE(robot().PublishEvent(c.event)) << c.label;
    if (c.kept) {
      expected.push_back(static_cast<int>(c.event.id()));
    }
  }
  // Reliable and in order: once the last has come, those before it that did not never will.
  ASSERT_TRUE(WaitUntil([&] { return NewestIs(client().qel_log_event, first_id + 2); }));
  std::vector<int> kept;
  for (const uvo::RobotEvent& event : client().qel_log_event.events()) {
    if (event.id >= static_cast<int>(first_id) && event.id <= static_cast<int>(first_id + 2)) {
      kept.push_back(event.id);
    }
    if (event.id == static_cast<int>(first_id)) {
      const std::string cut = base::CutText(cases[0].event.recommended_actions(), kMaxEventTextLength);
      EXPECT_TRUE(event.recommended_actions == cut)
          << event.recommended_actions.size() << " bytes kept, not " << cut.size();
    }
  }
  EXPECT_EQ(kept, expected);
}

TEST_F(EventLogOverWire, KeepsOnlyTheMostRecentEventsOldestFirst) {
  // The log is filled to its capacity by its handler, then more events come
  // over the wire, each of which must push the oldest out. They are sent in
  // batches as deep as the robot's writer and the client's reader, each
  // delivered before the next, so that none is lost on the way. Only the
  // overflow travels: every wait copies the whole log, and thousands of waits
  // make a slow test on a busy machine.
  constexpr std::uint32_t kFirstId = 500000;
  constexpr std::uint32_t kOverWire = 50;
  constexpr std::uint32_t kBatch = 10;
  static_assert(kOverWire % kBatch == 0);
  QELLogEvent& log = client().qel_log_event;
  for (std::uint32_t id = kFirstId; id < kFirstId + kEventLogCapacity; ++id) {
    log.Receive(Event(0, id, "flood"));
  }
  const std::uint32_t first_over_wire = kFirstId + static_cast<std::uint32_t>(kEventLogCapacity);
  for (std::uint32_t id = first_over_wire; id < first_over_wire + kOverWire; id += kBatch) {
    for (std::uint32_t k = id; k < id + kBatch; ++k) {
      ASSERT_TRUE(robot().PublishEvent(Event(0, k, "flood")));
    }
    ASSERT_TRUE(WaitUntil([&] { return NewestIs(log, id + kBatch - 1); })) << id;
  }

  const std::vector<uvo::RobotEvent> events = log.events();
  ASSERT_EQ(events.size(), kEventLogCapacity);
  const int newest = static_cast<int>(first_over_wire + kOverWire - 1);
  for (std::size_t i = 0; i < events.size(); ++i) {
    ASSERT_EQ(events[i].id, newest - static_cast<int>(events.size() - 1 - i)) << i;
  }
}

}  // namespace
}  // namespace zantic::uvo_impl
