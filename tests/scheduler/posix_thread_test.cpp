/*
 * Tests PosixThread's Create and Join. A start refused for a null entry, a priority outside the
 * SCHED_FIFO range or a bad processor index must never run the entry and must return a message
 * naming the check that failed. An accepted entry must already run under the requested policy and
 * affinity, which the entry reads from inside its own thread and the test compares once Join has
 * returned. Join must succeed on a thread that was never started and on one that has already been
 * joined.
 */
#include "scheduler/posix_thread.hpp"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <string>

namespace zantic::scheduler::test {
namespace {

// Returns the processors the calling thread may run on. Called inside an entry, it shows the new
// thread's affinity rather than the creator's.
cpu_set_t AffinityOfThisThread() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  pthread_getaffinity_np(pthread_self(), sizeof(cpus), &cpus);
  return cpus;
}

// One refused configuration. null_entry selects an empty std::function instead of a body, and
// message is the exact text Create must return.
struct RefusedStart {
  const char* what;
  ThreadConfig config;
  bool null_entry;
  std::string message;
};

TEST(PosixThreadCreate, RefusesWithoutRunningTheEntry) {
  // Used to build fifo_max + 1, the first priority past the range, whose value also appears in the
  // expected message.
  const int fifo_max = sched_get_priority_max(SCHED_FIFO);
  const RefusedStart cases[] = {
      {"empty entry", {0, -1}, true, "[zantic::scheduler::PosixThread::Create] thread entry is null"},
      {"priority above the FIFO range", {fifo_max + 1, -1}, false,
       "[zantic::scheduler::PosixThread::SetPriority] priority " + std::to_string(fifo_max + 1) +
           " is outside the valid SCHED_FIFO range"},
      {"negative priority", {-1, -1}, false,
       "[zantic::scheduler::PosixThread::SetPriority] priority -1 is outside the valid SCHED_FIFO range"},
      {"processor index below -1", {0, -2}, false,
       "[zantic::scheduler::PosixThread::SetCpuAffinity] invalid CPU index -2"},
      // Beyond the 1024-bit processor set: the empty set is refused (EINVAL).
      {"processor index beyond the set", {0, 1024}, false,
       "[zantic::scheduler::PosixThread::SetCpuAffinity] pthread_setaffinity_np failed with error 22"},
  };
  for (const RefusedStart& refused : cases) {
    SCOPED_TRACE(refused.what);
    std::atomic<bool> entered{false};
    // The entry only sets entered, so EXPECT_FALSE(entered) catches a body that ran before the
    // refusal was reported.
    PosixThread thread("refused", refused.config);
    const Result created =
        thread.Create(refused.null_entry ? std::function<void()>{} : [&entered] { entered = true; });
    EXPECT_FALSE(created.ok);
    EXPECT_EQ(created.message, refused.message);
    EXPECT_FALSE(entered);
    // A refused thread has been joined already.
    EXPECT_TRUE(thread.Join().ok);
  }
}

TEST(PosixThreadCreate, EntryRunsWithItsSettingsInPlace) {
  const cpu_set_t creator_cpus = AffinityOfThisThread();
  int last_cpu = -1;
  // Picks the highest-numbered processor the creator may use, so pinning to it should succeed
  // whatever affinity mask the test inherited.
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &creator_cpus)) {
      last_cpu = cpu;
    }
  }
  struct Seen {
    int policy = -1;
    cpu_set_t cpus{};
    int running_on = -1;
  };
  // -1 leaves the thread unpinned; last_cpu pins it to one processor.
  for (const std::int32_t cpu : {-1, last_cpu}) {
    SCOPED_TRACE("processor " + std::to_string(cpu));
    Seen seen;
    PosixThread thread("worker", ThreadConfig{0, cpu});
    // The body records its settings from inside the new thread, so the checks below show they were
    // in place before the body ran.
    const Result created = thread.Create([&seen] {
      sched_param param{};
      pthread_getschedparam(pthread_self(), &seen.policy, &param);
      seen.cpus = AffinityOfThisThread();
      seen.running_on = sched_getcpu();
    });
    ASSERT_TRUE(created.ok) << created.message;
    ASSERT_TRUE(thread.Join().ok);
    // Priority 0 gives the time-sharing policy rather than SCHED_FIFO.
    EXPECT_EQ(seen.policy, SCHED_OTHER);
    if (cpu == -1) {
      EXPECT_TRUE(CPU_EQUAL(&seen.cpus, &creator_cpus)) << "an unpinned thread keeps the creator's processors";
    } else {
      EXPECT_EQ(CPU_COUNT(&seen.cpus), 1);
      EXPECT_TRUE(CPU_ISSET(cpu, &seen.cpus));
      // A thread pinned to a single processor can only be running on that processor.
      EXPECT_EQ(seen.running_on, cpu);
    }
  }
}

TEST(PosixThreadJoin, DoesNothingUnlessAStartedThreadIsWaiting) {
  PosixThread never_started("idle", ThreadConfig{});
  // Join on a thread that was never created still reports success.
  EXPECT_TRUE(never_started.Join().ok);

  std::atomic<int> runs{0};
  PosixThread thread("once", ThreadConfig{});
  ASSERT_TRUE(thread.Create([&runs] { ++runs; }).ok);
  EXPECT_TRUE(thread.Join().ok);
  EXPECT_EQ(runs, 1);
  // A second Join after the thread has been joined also succeeds, and runs == 1 shows the entry
  // ran exactly once.
  EXPECT_TRUE(thread.Join().ok);
}

}  // namespace
}  // namespace zantic::scheduler::test
