// The release count of a user task, released by hand as the periodic
// scheduler's tick releases it, up to and past its maximum.
#include "scheduler/release_count.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace zantic::scheduler {
namespace {

// The tests expect pending() to stop here: releases beyond the maximum are dropped rather than
// counted or wrapped.
constexpr std::int32_t kMax = ReleaseCount::kMax;

TEST(ReleaseCount, CountsEachReleaseBelowTheMaximum) {
  ReleaseCount count;
  EXPECT_FALSE(count.TryAcquire());
  for (int tick = 0; tick < 3; ++tick) {
    count.Release();
  }
  EXPECT_EQ(count.pending(), 3);
  for (int call = 0; call < 3; ++call) {
    EXPECT_TRUE(count.TryAcquire()) << call;
  }
  EXPECT_FALSE(count.TryAcquire());
  EXPECT_EQ(count.pending(), 0);
}

TEST(ReleaseCount, StopsAtTheMaximumAndCountsAgainOnceATaskTakesOne) {
  // Starting two below the maximum, five releases would reach kMax + 3; the last three are
  // dropped, leaving exactly kMax.
  ReleaseCount count(kMax - 2);
  for (int tick = 0; tick < 5; ++tick) {
    count.Release();
  }
  EXPECT_EQ(count.pending(), kMax);

  // Taking one frees room for exactly one release, so the second Release that follows is dropped
  // again.
  count.Acquire();
  EXPECT_EQ(count.pending(), kMax - 1);
  count.Release();
  EXPECT_EQ(count.pending(), kMax);
  count.Release();
  EXPECT_EQ(count.pending(), kMax);
  EXPECT_TRUE(count.TryAcquire());
  EXPECT_EQ(count.pending(), kMax - 1);
}

TEST(ReleaseCount, ReleasesFromSeveralThreadsNeverPassTheMaximum) {
  constexpr int kThreads = 4;
  constexpr int kReleasesEach = 1000;
  // Four threads release 1000 times each from kMax - 1000, asking for kMax + 3000; concurrent
  // releases at the limit must still end at exactly kMax.
  ReleaseCount count(kMax - kReleasesEach);
  std::vector<std::thread> releasers;
  for (int t = 0; t < kThreads; ++t) {
    releasers.emplace_back([&count] {
      for (int i = 0; i < kReleasesEach; ++i) {
        count.Release();
      }
    });
  }
  for (auto& releaser : releasers) {
    releaser.join();
  }
  EXPECT_EQ(count.pending(), kMax);
  EXPECT_TRUE(count.TryAcquire());
  EXPECT_EQ(count.pending(), kMax - 1);
}

}  // namespace
}  // namespace zantic::scheduler
