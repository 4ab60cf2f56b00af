/*
 * Checks ConnectionWatch, which is given a received-sample count once per cycle and judges the
 * link by whether that count moved. A count that differs from the last one seen connects; a count
 * stuck at zero from the start never does. After a change, 20 unchanged cycles keep the link up
 * and the 21st reports it down. Observe names a transition only on the cycle the verdict flips.
 */
#include "client/connection_watch.hpp"

#include <gtest/gtest.h>

namespace zantic::uvo_impl {
namespace {

using Transition = ConnectionWatch::Transition;

TEST(ConnectionWatch, StaysDisconnectedWithoutTransitionWhenNoSampleEverArrives) {
  ConnectionWatch watch;
  for (int cycle = 0; cycle < 100; ++cycle) {
    const auto verdict = watch.Observe(0);
    EXPECT_FALSE(verdict.connected) << "cycle " << cycle;
    EXPECT_EQ(verdict.transition, Transition::kNone) << "cycle " << cycle;
  }
}

TEST(ConnectionWatch, FirstSampleConnectsOnTheFirstCycle) {
  ConnectionWatch watch;
  const auto verdict = watch.Observe(1);
  EXPECT_TRUE(verdict.connected);
  EXPECT_EQ(verdict.transition, Transition::kConnected);
  EXPECT_EQ(watch.Observe(2).transition, Transition::kNone);
}

TEST(ConnectionWatch, TwentyQuietCyclesKeepTheConnectionAndTheTwentyFirstDropsItOnce) {
  ConnectionWatch watch;
  ASSERT_TRUE(watch.Observe(5).connected);
  for (int quiet = 1; quiet <= 20; ++quiet) {
    const auto verdict = watch.Observe(5);
    EXPECT_TRUE(verdict.connected) << "quiet cycle " << quiet;
    EXPECT_EQ(verdict.transition, Transition::kNone) << "quiet cycle " << quiet;
  }
  const auto dropped = watch.Observe(5);
  EXPECT_FALSE(dropped.connected);
  EXPECT_EQ(dropped.transition, Transition::kDisconnected);
  for (int quiet = 0; quiet < 50; ++quiet) {
    const auto verdict = watch.Observe(5);
    EXPECT_FALSE(verdict.connected);
    EXPECT_EQ(verdict.transition, Transition::kNone);
  }
  const auto resumed = watch.Observe(6);
  EXPECT_TRUE(resumed.connected);
  EXPECT_EQ(resumed.transition, Transition::kConnected);
}

// Nineteen quiet cycles leave the link up, and the new count on the next cycle restarts the run,
// so a full 20 more quiet cycles are needed before it drops.
TEST(ConnectionWatch, ASampleWithinTheQuietCyclesRestartsTheCount) {
  ConnectionWatch watch;
  watch.Observe(1);
  for (int quiet = 0; quiet < 19; ++quiet) {
    watch.Observe(1);
  }
  ASSERT_TRUE(watch.Observe(2).connected);
  for (int quiet = 1; quiet <= 20; ++quiet) {
    EXPECT_TRUE(watch.Observe(2).connected) << "quiet cycle " << quiet;
  }
  EXPECT_FALSE(watch.Observe(2).connected);
}

}  // namespace
}  // namespace zantic::uvo_impl
