#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include "late_commands.hpp"
#include "log_lines.hpp"
#include "sim_rig.hpp"
#include "wait_until.hpp"

namespace zantic::uvo_impl {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;
using test::NewLogLines;
using zantic::test::WaitUntil;

constexpr char kConnectedLine[] = "[zantic::uvo::Robot] Connected to the robot";
constexpr char kDisconnectedLine[] = "[zantic::uvo::Robot] Disconnected from the robot, waiting for reconnection ...";
constexpr double kDefaultTimelinessLimit = 2.0;

class MonitorsOverWire : public test::SimRigSuite<true> {
 protected:
  void TearDown() override {
    SimRigSuite::TearDown();
    robot().PauseRealtimeStates(false);
    robot().PauseStreams(false);
    client().timeliness_failure_limit.store(kDefaultTimelinessLimit);
  }

  // Waits up to 5 s for `ended` and returns how long after `last_written`,
  // when the robot handed its last sample of a paused channel to the
  // writer, the test saw it hold; nothing when it never held. The client
  // took that sample in no earlier, and each quiet cycle of the watch sleeps
  // 50 ms at least after it: however late this thread looks, the time it
  // sees is never shorter than the watch's.
  template <class Ended>
  static std::optional<steady_clock::duration> QuietTimeUntil(steady_clock::time_point last_written,
                                                              const Ended& ended) {
    if (!WaitUntil(ended, milliseconds(5000))) {
      return std::nullopt;
    }
    return steady_clock::now() - last_written;
  }
};

TEST_F(MonitorsOverWire, HeartbeatsArriveAboutTwentyTimesASecond) {
  auto& log = robot().log();
  const std::uint64_t start = log.heartbeat_count();
  ASSERT_TRUE(log.WaitFor([&](const sim::Activity& activity) { return activity.total_heartbeats >= start + 21; },
                          milliseconds(10000)));
  const auto heartbeats = log.Snapshot().heartbeats;
  ASSERT_GE(heartbeats.size(), 21U);
  // Measured between the times the client wrote the heartbeats, which a late
  // delivery does not move: twenty cycles of a 50 ms sleep each, plus the
  // writes. The upper bound only tells a 50 ms cycle from a much slower one.
  const auto span = heartbeats.back() - heartbeats[heartbeats.size() - 21];
  EXPECT_GE(span, milliseconds(950));
  EXPECT_LE(span, milliseconds(5000));
}

TEST_F(MonitorsOverWire, PausedRealtimeStatesDisconnectAfterTwentyQuietCyclesAndResumeReconnects) {
  ASSERT_TRUE(WaitUntil([&] { return client().connected.load(); }));
  const NewLogLines connected(kConnectedLine);
  const NewLogLines disconnected(kDisconnectedLine);
  robot().PauseRealtimeStates(true);
  const auto quiet =
      QuietTimeUntil(robot().last_realtime_states_written(), [&] { return !client().connected.load(); });
  ASSERT_TRUE(quiet.has_value()) << "the watch never fired";
  // The cycle that counted the last sample, then twenty-one quiet cycles.
  EXPECT_GE(*quiet, milliseconds(1050)) << "the watch fired early";
  EXPECT_EQ(disconnected.count(), 1U);
  EXPECT_EQ(connected.count(), 0U);

  robot().PauseRealtimeStates(false);
  ASSERT_TRUE(WaitUntil([&] { return client().connected.load(); }, milliseconds(3000)));
  EXPECT_EQ(connected.count(), 1U);
  EXPECT_EQ(disconnected.count(), 1U);
}

// The status words come with the stream data, not with the real-time states
// that keep the connection: a stalled data stream is told by the same rule.
TEST_F(MonitorsOverWire, PausedStreamDataStallAfterTwentyQuietCyclesWhileTheRobotStaysConnected) {
  ASSERT_TRUE(WaitUntil([&] { return client().connected.load() && !client().data_stream_stalled.load(); }));
  const NewLogLines disconnected(kDisconnectedLine);
  robot().PauseStreams(true);
  const auto quiet =
      QuietTimeUntil(robot().last_stream_data_written(), [&] { return client().data_stream_stalled.load(); });
  ASSERT_TRUE(quiet.has_value()) << "the watch never fired";
  EXPECT_GE(*quiet, milliseconds(1050)) << "the watch fired early";
  EXPECT_TRUE(client().connected.load());
  EXPECT_EQ(disconnected.count(), 0U);

  robot().PauseStreams(false);
  EXPECT_TRUE(WaitUntil([&] { return !client().data_stream_stalled.load(); }, milliseconds(3000)));
}

TEST_F(MonitorsOverWire, ATimelinessJumpRaisesTheFlagUntilItLeavesTheWindow) {
  ASSERT_TRUE(WaitUntil([&] { return !client().reached_timeliness_failure_limit.load(); }));
  // The flag that a jump raises stays up for about a second, in which a
  // starved test may not look: the same jump comes again every two seconds
  // until the flag has been seen.
  auto last_jump = steady_clock::time_point{};
  EXPECT_TRUE(WaitUntil([&] {
    if (client().reached_timeliness_failure_limit.load()) {
      return true;
    }
    if (steady_clock::now() - last_jump >= std::chrono::seconds(2)) {
      robot().AddTimelinessFailures(50);
      last_jump = steady_clock::now();
    }
    return false;
  }));
  // The exact length of the window is the pure window's business; over the
  // wire the flag has to fall again once the jump is a second old.
  EXPECT_TRUE(WaitUntil([&] { return !client().reached_timeliness_failure_limit.load(); }));
}

TEST_F(MonitorsOverWire, ALimitOfAHundredPercentLowersAFlagThatSteadyLateCommandsKeepRaised) {
  // About 300 late commands a second: over 2 % of 1000, well within 100 %.
  std::jthread late_commands([](std::stop_token stop) { zantic::test::AddLateCommandsSteadily(robot(), 30, stop); });
  EXPECT_TRUE(WaitUntil([&] { return client().reached_timeliness_failure_limit.load(); }))
      << "late commands exceed the default limit";
  // The failures keep coming, so only the new limit can lower the flag.
  client().timeliness_failure_limit.store(100.0);
  EXPECT_TRUE(WaitUntil([&] { return !client().reached_timeliness_failure_limit.load(); }))
      << "300 late commands a second are within a limit of 100 %";
}

}  // namespace
}  // namespace zantic::uvo_impl
