// The periodic scheduler's tick driven by hand: the scheduler is never
// started, so its timer thread releases nothing and every release below
// comes from an explicit Tick.
#include "scheduler/periodic_scheduler.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <latch>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "eventually.hpp"

namespace zantic::scheduler::test {
namespace {

constexpr ThreadConfig kTimeSharing{0, -1};

class HandTicked : public ::testing::Test {
 protected:
  void Build(std::uint32_t period_ms) {
    periodic_.reset();
    periodic_ = std::make_unique<PeriodicScheduler>(period_ms, kTimeSharing);
  }

  std::shared_ptr<UserTask> Add(const std::string& name, std::uint32_t interval_ms, std::function<void()> task) {
    std::shared_ptr<UserTask> added;
    const Result result = periodic_->AddTask(std::move(task), TaskConfig{name, 0, -1}, interval_ms, added);
    EXPECT_TRUE(result.ok) << result.message;
    EXPECT_TRUE(added);
    return added;
  }

  // Adds a task that counts its calls.
  std::atomic<int>& AddCounting(const std::string& name, std::uint32_t interval_ms) {
    std::atomic<int>& calls = calls_.emplace_back(0);
    Add(name, interval_ms, [&calls] { ++calls; });
    return calls;
  }

  void Tick(int times) {
    for (int i = 0; i < times; ++i) {
      periodic_->Tick();
    }
  }

  // Waits until the expected calls have been made. A release beyond them
  // shows as an extra call once the caller has destroyed the scheduler and
  // compares again.
  void ExpectCalls(const std::atomic<int>& calls, int expected) {
    EXPECT_TRUE(Eventually([&] { return calls >= expected; })) << calls;
  }

  std::deque<std::atomic<int>> calls_;  // outlives the tasks that count into it
  std::unique_ptr<PeriodicScheduler> periodic_;
};

TEST_F(HandTicked, PeriodZeroIsRefused) {
  try {
    Build(0);
    FAIL() << "constructed";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "[zantic::scheduler::PeriodicScheduler::PeriodicScheduler] period cannot be 0");
  }
}

struct ReleaseCase {
  std::uint32_t period_ms;
  std::uint32_t interval_ms;
  int ticks;
  int calls;
};

TEST_F(HandTicked, ReleasesATaskOncePerIntervalRoundedDownToWholePeriods) {
  const ReleaseCase cases[] = {
      {1, 1, 5, 5},    // an interval equal to the period: every tick
      {1, 4, 11, 2},   //
      {1, 7, 6, 0},    // not yet due
      {2, 2, 3, 3},    //
      {2, 5, 12, 6},   // 5 ms on a 2 ms period: every 2 ticks
      {3, 8, 12, 6},   // 8 ms on a 3 ms period: every 2 ticks
      {5, 14, 12, 6},  // 14 ms on a 5 ms period: every 2 ticks
  };
  for (const ReleaseCase& release : cases) {
    SCOPED_TRACE("period " + std::to_string(release.period_ms) + " ms, interval " +
                 std::to_string(release.interval_ms) + " ms, " + std::to_string(release.ticks) + " ticks");
    Build(release.period_ms);
    std::atomic<int>& calls = AddCounting("task", release.interval_ms);
    Tick(release.ticks);
    ExpectCalls(calls, release.calls);
    periodic_.reset();
    EXPECT_EQ(calls, release.calls);
  }
}

TEST_F(HandTicked, TasksOfOneSchedulerAreCountedDownTogether) {
  Build(1);
  std::atomic<int>& every_tick = AddCounting("1 ms", 1);
  std::atomic<int>& every_fourth = AddCounting("4 ms", 4);
  std::atomic<int>& every_seventh = AddCounting("7 ms", 7);
  Tick(57);
  ExpectCalls(every_tick, 57);
  ExpectCalls(every_fourth, 14);
  ExpectCalls(every_seventh, 8);
  periodic_.reset();
  EXPECT_EQ(every_tick, 57);
  EXPECT_EQ(every_fourth, 14);
  EXPECT_EQ(every_seventh, 8);
}

TEST_F(HandTicked, ABlockedTaskReceivesEveryReleaseAfterwards) {
  Build(1);
  std::latch entered(1);
  std::latch gate(1);
  std::atomic<int> calls{0};
  Add("blocked", 1, [&] {
    if (++calls == 1) {
      entered.count_down();
      gate.wait();
    }
  });
  Tick(1);
  entered.wait();
  Tick(9);  // all while the first call is blocked
  gate.count_down();
  ExpectCalls(calls, 10);
  periodic_.reset();
  EXPECT_EQ(calls, 10);
}

TEST_F(HandTicked, AThrowingTaskEndsAloneAndLaterReleasesSkipIt) {
  Build(1);
  std::atomic<int> throwing_calls{0};
  const std::shared_ptr<UserTask> throwing = Add("throws", 1, [&throwing_calls] {
    ++throwing_calls;
    throw std::runtime_error("user failure");
  });
  std::atomic<int>& sibling = AddCounting("sibling", 1);
  Tick(1);
  EXPECT_TRUE(Eventually([&] { return throwing->ended(); }));
  Tick(9);
  ExpectCalls(sibling, 10);
  periodic_.reset();
  EXPECT_EQ(throwing_calls, 1);
  EXPECT_EQ(sibling, 10);
}

TEST_F(HandTicked, EmptyFunctionEndsItsTaskAtTheFirstRelease) {
  Build(1);
  const std::shared_ptr<UserTask> empty = Add("empty", 1, std::function<void()>{});
  std::atomic<int>& sibling = AddCounting("sibling", 1);
  EXPECT_FALSE(empty->ended());
  Tick(3);
  EXPECT_TRUE(Eventually([&] { return empty->ended(); }));
  ExpectCalls(sibling, 3);
}

TEST_F(HandTicked, TaskNeverReleasedIsNeverCalled) {
  Build(1);
  std::atomic<int>& calls = AddCounting("idle", 1);
  periodic_.reset();
  EXPECT_EQ(calls, 0);
}

TEST_F(HandTicked, AddTaskRefusalsLeaveTheListUnchanged) {
  Build(2);
  std::atomic<int>& existing = AddCounting("existing", 2);
  struct Refusal {
    const char* name;
    std::int32_t cpu_affinity;
    std::uint32_t interval_ms;
    std::string message;
  };
  const Refusal refusals[] = {
      {"short", -1, 1,
       "[zantic::scheduler::PeriodicScheduler::AddTask] task period should be greater than the scheduler period "
       "[2 ms]"},
      {"existing", -1, 2, "[zantic::scheduler::PeriodicScheduler::AddTask] a task named [existing] already exists"},
      {"unpinnable", -2, 2,
       "[zantic::scheduler::PeriodicScheduler::AddTask] failed to start task [unpinnable]: "
       "[zantic::scheduler::PosixThread::SetCpuAffinity] invalid CPU index -2"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    const TaskConfig config{refusal.name, 0, refusal.cpu_affinity};
    std::atomic<bool> called{false};
    std::shared_ptr<UserTask> added;
    const Result result =
        periodic_->AddTask([&called] { called = true; }, config, refusal.interval_ms, added);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, refusal.message);
    EXPECT_FALSE(added);
  }
  // The refused names stay free and the one task is released alone.
  AddCounting("short", 2);
  Tick(2);
  ExpectCalls(existing, 2);
  periodic_.reset();
  EXPECT_EQ(existing, 2);
}

// Stop hands the task list back to the caller: once it returns, no tick of
// the timer reads the list any more, so adding a task right away is safe
// (the thread sanitizer build shows a race here otherwise).
TEST(PeriodicSchedulerTimer, AddTaskRightAfterStopDoesNotRaceTheLastTick) {
  std::deque<std::atomic<int>> calls;
  PeriodicScheduler periodic(1, kTimeSharing);
  for (int round = 0; round < 3; ++round) {
    std::atomic<int>& added_calls = calls.emplace_back(0);
    std::shared_ptr<UserTask> added;
    ASSERT_TRUE(periodic
                    .AddTask([&added_calls] { ++added_calls; }, TaskConfig{"round " + std::to_string(round), 0, -1},
                             1, added)
                    .ok);
    periodic.Start();
    EXPECT_TRUE(periodic.started());
    // A relaxed read learns that ticks ran without ordering their reads of
    // the task list before this thread: only Stop may do that.
    EXPECT_TRUE(Eventually([&] { return added_calls.load(std::memory_order_relaxed) >= 2; }));
    periodic.Stop();
    EXPECT_FALSE(periodic.started());
  }
}

// The timer counts real milliseconds. It runs from the scheduler's
// construction and Start only lets its ticks through, so the first release
// may come at once; each later one waits for a deadline a millisecond after
// the one before, the second's at or after Start. The n-th release of a 1 ms
// task thus comes at least n - 2 ms after Start. Over two seconds the task is
// released about 2000 times; asking for a quarter of that leaves a busy
// machine a wide margin and still catches a timer at a tenth of its rate.
TEST(PeriodicSchedulerTimer, ReleasesOfAOneMillisecondTaskAreAMillisecondApartAtLeastAndKeepTheRate) {
  constexpr int kReleases = 50;
  std::atomic<int> calls{0};
  std::atomic<std::chrono::steady_clock::time_point> last_call{};
  PeriodicScheduler periodic(1, kTimeSharing);
  std::shared_ptr<UserTask> added;
  ASSERT_TRUE(periodic
                  .AddTask(
                      [&] {
                        if (++calls == kReleases) {
                          last_call = std::chrono::steady_clock::now();
                        }
                      },
                      TaskConfig{"counting", 0, -1}, 1, added)
                  .ok);
  const auto start = std::chrono::steady_clock::now();
  periodic.Start();
  ASSERT_TRUE(Eventually([&] { return calls >= kReleases; }));
  std::this_thread::sleep_until(start + std::chrono::seconds(2));
  const int released = calls;
  const auto elapsed = std::chrono::steady_clock::now() - start;
  periodic.Stop();
  EXPECT_GE(last_call.load() - start, std::chrono::milliseconds(kReleases - 2));
  EXPECT_GE(released, std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() / 4);
}

// A started scheduler goes without Stop: the timer is joined first, so no
// tick reaches a task that is being destroyed, and a function in progress
// is waited for.
TEST(PeriodicSchedulerTimer, DestroyingAStartedSchedulerJoinsEveryThread) {
  std::atomic<int> calls{0};
  auto periodic = std::make_unique<PeriodicScheduler>(1, kTimeSharing);
  std::shared_ptr<UserTask> added;
  ASSERT_TRUE(periodic->AddTask([&calls] { ++calls; }, TaskConfig{"busy", 0, -1}, 1, added).ok);
  std::weak_ptr<UserTask> task = added;
  added.reset();
  periodic->Start();
  EXPECT_TRUE(Eventually([&] { return calls >= 2; }));
  periodic.reset();
  EXPECT_TRUE(task.expired());
}

}  // namespace
}  // namespace zantic::scheduler::test
