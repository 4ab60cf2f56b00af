#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "log_lines.hpp"
#include "sim_rig.hpp"
#include "wait_until.hpp"

namespace zantic::uvo_impl {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;
using zantic::test::WaitUntil;
using test::CountLogLines;

using MonitorsOverWire = test::SimRigSuite<true>;

TEST_F(MonitorsOverWire, HeartbeatsArriveAboutTwentyTimesASecond) {
  auto& log = robot().log();
  const std::uint64_t start = log.heartbeat_count();
  ASSERT_TRUE(log.WaitFor([&](const sim::Activity& activity) { return activity.total_heartbeats >= start + 21; },
                          milliseconds(10000)));
  const auto heartbeats = log.Snapshot().heartbeats;
  ASSERT_GE(heartbeats.size(), 21U);
  const auto span = heartbeats.back() - heartbeats[heartbeats.size() - 21];
  // Twenty cycles of a 50 ms sleep each, plus the writes; the reception
  // times may shift by a little. The upper bound only tells a 50 ms cycle
  // from a much slower one.
  EXPECT_GE(span, milliseconds(950));
  EXPECT_LE(span, milliseconds(5000));
}

TEST_F(MonitorsOverWire, PausedRealtimeStatesDisconnectAfterTwentyQuietCyclesAndResumeReconnects) {
  ASSERT_TRUE(client().connected.load());
  EXPECT_EQ(CountLogLines("[zantic::uvo::Robot] Connected to the robot"), 1U);
  const auto paused_at = steady_clock::now();
  robot().PauseRealtimeStates(true);
  ASSERT_TRUE(WaitUntil([&] { return !client().connected.load(); }, milliseconds(5000)));
  EXPECT_GE(steady_clock::now() - paused_at, milliseconds(1000));
  EXPECT_EQ(CountLogLines("[zantic::uvo::Robot] Disconnected from the robot, waiting for reconnection ..."), 1U);

  robot().PauseRealtimeStates(false);
  ASSERT_TRUE(WaitUntil([&] { return client().connected.load(); }, milliseconds(3000)));
  EXPECT_EQ(CountLogLines("[zantic::uvo::Robot] Connected to the robot"), 2U);
  EXPECT_EQ(CountLogLines("[zantic::uvo::Robot] Disconnected from the robot, waiting for reconnection ..."), 1U);
}

TEST_F(MonitorsOverWire, ATimelinessJumpRaisesTheFlagForAboutOneSecond) {
  ASSERT_FALSE(client().reached_timeliness_failure_limit.load());
  robot().AddTimelinessFailures(50);
  ASSERT_TRUE(WaitUntil([&] { return client().reached_timeliness_failure_limit.load(); }, milliseconds(3000)));
  const auto raised_at = steady_clock::now();
  ASSERT_TRUE(WaitUntil([&] { return !client().reached_timeliness_failure_limit.load(); }, milliseconds(5000)));
  EXPECT_GE(steady_clock::now() - raised_at, milliseconds(900));

  client().timeliness_failure_limit.store(100.0);
  const std::int64_t before = client().rt_states_sub.timeliness_failure_count();
  robot().AddTimelinessFailures(500);
  ASSERT_TRUE(WaitUntil([&] { return client().rt_states_sub.timeliness_failure_count() == before + 500; }));
  std::this_thread::sleep_for(milliseconds(50));
  EXPECT_FALSE(client().reached_timeliness_failure_limit.load()) << "500 late commands are within a limit of 100 %";
  client().timeliness_failure_limit.store(2.0);
}

}  // namespace
}  // namespace zantic::uvo_impl
