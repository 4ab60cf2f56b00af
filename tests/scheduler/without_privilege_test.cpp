// What a process without real-time privilege gets: the documented errors,
// checked in a child process that has dropped its privilege.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mman.h>

#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>

#include "base/logger.hpp"
#include "scheduler/periodic_scheduler.hpp"
#include "scheduler/posix_thread.hpp"
#include "without_privilege.hpp"
#include "zantic/uvo/scheduler.hpp"

namespace zantic::scheduler::test {
namespace {

// "pthread_setschedparam failed with error 1" is EPERM.
const std::string kFifoRefused =
    "[zantic::scheduler::PosixThread::SetPriority] pthread_setschedparam failed with error 1 "
    "(root privilege is required for SCHED_FIFO)";

// Returned by the child when mlockall works despite the zero memlock limit; the test then skips
// instead of failing.
const std::string kLockIgnored = "mlockall succeeds here (sanitizers replace it)";

// GTEST_SKIP returns from the test body, so no expectation after this macro runs when the child
// kept its privilege.
#define SKIP_WHEN_PRIVILEGE_STAYS(outcome)                                 \
  if ((outcome).skipped) {                                                 \
    GTEST_SKIP() << "privilege cannot be dropped: " << *(outcome).skipped; \
  }

// The child catches the constructor's exception and returns its text, so the parent compares the
// whole chained message.
TEST(WithoutPrivilege, SchedulerConstructionFailsBecauseTheTimerNeedsFifo) {
  const ChildOutcome outcome = RunWithoutPrivilege([] {
    try {
      uvo::Scheduler scheduler;
      return std::string("constructed");
    } catch (const std::runtime_error& error) {
      return std::string(error.what());
    }
  });
  SKIP_WHEN_PRIVILEGE_STAYS(outcome);
  EXPECT_EQ(outcome.report, "[zantic::uvo::Scheduler] Failed to initialize scheduler: " + kFifoRefused);
}

// The report appends markers for an entry that ran or a failed join; expecting only kFifoRefused
// means the entry never ran and Join succeeded after the refused Create.
TEST(WithoutPrivilege, FifoThreadIsRefusedBeforeItsEntryRuns) {
  const ChildOutcome outcome = RunWithoutPrivilege([] {
    std::atomic<bool> entered{false};
    PosixThread thread("rt", ThreadConfig{sched_get_priority_min(SCHED_FIFO), -1});
    const Result created = thread.Create([&entered] { entered = true; });
    const Result joined = thread.Join();
    return created.message + (entered ? " | entry ran" : "") + (joined.ok ? "" : " | " + joined.message);
  });
  SKIP_WHEN_PRIVILEGE_STAYS(outcome);
  EXPECT_EQ(outcome.report, kFifoRefused);
}

// Both tasks are named rt. The time-sharing task must still be added, and must set added, after
// the FIFO one was refused.
TEST(WithoutPrivilege, FifoTaskIsRefusedWhileTimeSharingTasksStart) {
  const ChildOutcome outcome = RunWithoutPrivilege([] {
    PeriodicScheduler periodic(1, ThreadConfig{0, -1});
    std::shared_ptr<UserTask> added;
    const Result fifo =
        periodic.AddTask([] {}, TaskConfig{"rt", sched_get_priority_min(SCHED_FIFO), -1}, 1, added);
    const Result other = periodic.AddTask([] {}, TaskConfig{"rt", 0, -1}, 1, added);
    return fifo.message + " | " + (other.ok && added ? "time-sharing task added" : other.message);
  });
  SKIP_WHEN_PRIVILEGE_STAYS(outcome);
  EXPECT_EQ(outcome.report,
            "[zantic::scheduler::PeriodicScheduler::AddTask] failed to start task [rt]: " + kFifoRefused +
                " | time-sharing task added");
}

TEST(WithoutPrivilege, FailedMemoryLockWarnsOncePerThreadStartAndTheEntryStillRuns) {
  const ChildOutcome outcome = RunWithoutPrivilege([] {
    // mlockall is tried directly first; if it succeeds here, the thread starts cannot show a
    // failed lock.
    if (mlockall(MCL_CURRENT | MCL_FUTURE) == 0) {
      return kLockIgnored;
    }
    // Only log records written after this count belong to the two thread starts below.
    const std::size_t earlier_records = base::Logger::instance().history().size();
    std::string report;
    for (const char* name : {"first", "second"}) {
      std::atomic<bool> entered{false};
      PosixThread thread(name, ThreadConfig{0, -1});
      const Result created = thread.Create([&entered] { entered = true; });
      thread.Join();
      report += std::string(created.ok && entered ? "ran" : "did not run: " + created.message) + "\n";
    }
    const std::deque<base::LogRecord> history = base::Logger::instance().history();
    // Starts at the earlier count so that records logged before the thread starts stay out of the
    // report.
    for (auto record = history.begin() + static_cast<std::ptrdiff_t>(earlier_records); record != history.end();
         ++record) {
      report += record->message + "\n";
    }
    return report;
  });
  SKIP_WHEN_PRIVILEGE_STAYS(outcome);
  if (outcome.report == kLockIgnored) {
    GTEST_SKIP() << kLockIgnored;
  }
  // Without a memlock limit mlockall fails with EPERM (1).
  const std::string warning =
      "[zantic::scheduler::PosixThread::LockStack] mlockall failed with errno 1, continuing without locked memory "
      "(real-time timing may be degraded)\n";
  // Each of the two thread starts logs the warning once, and both entries still run.
  EXPECT_EQ(outcome.report, "ran\nran\n" + warning + warning);
}

}  // namespace
}  // namespace zantic::scheduler::test
