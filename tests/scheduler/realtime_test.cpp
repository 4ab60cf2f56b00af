// The public Scheduler with real-time threads. Every test skips where the
// process may not use SCHED_FIFO or lacks processors 1 to 3, except on a CI
// run that holds the capability of real-time priority over the machine, where
// a skip would hide them: there it fails.
#include <dirent.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <pthread.h>
#include <sched.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "eventually.hpp"
#include "unprivileged.hpp"
#include "zantic/uvo/scheduler.hpp"

namespace zantic::scheduler::test {
namespace {

// The timer is expected on processor 1 and tasks on 2 and 3, because AddTask refuses processors 0
// and 1.
constexpr int kTimerCpu = 1;
constexpr int kFirstTaskCpu = 2;
constexpr int kSecondTaskCpu = 3;

// Why the real-time tests cannot run here; empty when they can.
std::string MissingRequirement() {
  std::string missing;
  // The probe runs on a throwaway thread so the test's own thread keeps its policy. Asking for the
  // top FIFO priority fails when the process lacks that right.
  std::thread probe([&missing] {
    sched_param param{};
    param.sched_priority = sched_get_priority_max(SCHED_FIFO);
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) != 0) {
      missing = "SCHED_FIFO is not allowed (needs root, CAP_SYS_NICE or an rtprio limit)";
    }
  });
  probe.join();
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  // A pid of 0 reads the affinity of the calling thread.
  sched_getaffinity(0, sizeof(cpus), &cpus);
  // Only the first missing requirement is kept: a FIFO refusal is reported ahead of a missing
  // processor, and after it only the lowest missing processor is named.
  for (const int cpu : {kTimerCpu, kFirstTaskCpu, kSecondTaskCpu}) {
    if (missing.empty() && !CPU_ISSET(cpu, &cpus)) {
      missing = "processor " + std::to_string(cpu) + " is not available";
    }
  }
  return missing;
}

// Whether this is a CI run (CI set and not empty) that holds CAP_SYS_NICE
// over the machine, root's, which has to exercise the real-time tests. Root
// of a user namespace (tools/netns-run as an ordinary user) holds it over that
// namespace alone, where SCHED_FIFO stays refused.
bool MustNotSkip() {
  // A CI variable that is set but empty counts as not being in CI.
  const char* ci = std::getenv("CI");
  return ci != nullptr && *ci != '\0' && zantic::test::HoldsOverTheMachine(CAP_SYS_NICE);
}

class Realtime : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = MissingRequirement();
    if (missing.empty()) {
      return;
    }
    // FAIL is fatal and returns from SetUp, so the skip below is never reached and the test body
    // does not run.
    if (MustNotSkip()) {
      FAIL() << missing << "; a CI run with root's capability of real-time priority must not skip the real-time tests";
    }
    GTEST_SKIP() << missing;
  }
};

// "accepted", or the kind and text of the exception that `call` threw.
std::string Outcome(const std::function<void()>& call) {
  // The catch order matters: invalid_argument derives from logic_error, so catching it first keeps
  // it from being reported as logic_error. Any other exception type escapes Outcome.
  try {
    call();
    return "accepted";
  } catch (const std::invalid_argument& error) {
    return std::string("invalid_argument: ") + error.what();
  } catch (const std::logic_error& error) {
    return std::string("logic_error: ") + error.what();
  } catch (const std::runtime_error& error) {
    return std::string("runtime_error: ") + error.what();
  }
}

// Lists the kernel ids of every thread in the process from /proc/self/task, skipping the "." and
// ".." entries.
std::set<pid_t> ThreadIds() {
  std::set<pid_t> ids;
  DIR* tasks = opendir("/proc/self/task");
  while (const dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] != '.') {
      ids.insert(static_cast<pid_t>(std::atoi(entry->d_name)));
    }
  }
  closedir(tasks);
  return ids;
}

TEST_F(Realtime, TimerThreadRunsFifoAtTheHighestPriorityOnProcessorOne) {
  // Comparing thread ids before and after construction isolates the threads the Scheduler created.
  // The timer already exists here, before any Start.
  const std::set<pid_t> before = ThreadIds();
  uvo::Scheduler scheduler;
  std::vector<pid_t> fifo_threads;
  for (const pid_t id : ThreadIds()) {
    if (!before.contains(id) && sched_getscheduler(id) == SCHED_FIFO) {
      fifo_threads.push_back(id);
    }
  }
  ASSERT_EQ(fifo_threads.size(), 1u) << "the timer is the scheduler's one thread before any task";
  sched_param param{};
  sched_getparam(fifo_threads[0], &param);
  EXPECT_EQ(param.sched_priority, sched_get_priority_max(SCHED_FIFO));
  // The timer runs one level above the highest priority a task may have, so no task can preempt
  // it.
  EXPECT_EQ(param.sched_priority, scheduler.max_priority() + 1);
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  sched_getaffinity(fifo_threads[0], sizeof(cpus), &cpus);
  EXPECT_EQ(CPU_COUNT(&cpus), 1);
  EXPECT_TRUE(CPU_ISSET(kTimerCpu, &cpus));
}

TEST_F(Realtime, PriorityBoundsLeaveTheTopPriorityToTheTimer) {
  uvo::Scheduler scheduler;
  // Tasks get the whole FIFO range except its top level, which is left to the timer.
  EXPECT_EQ(scheduler.max_priority(), sched_get_priority_max(SCHED_FIFO) - 1);
  EXPECT_EQ(scheduler.min_priority(), sched_get_priority_min(SCHED_FIFO));
}

struct AddTaskRequest {
  const char* what;
  bool started;
  std::string name;
  std::int32_t interval;
  std::int32_t priority;
  std::int32_t cpu_affinity;
  std::string outcome;
};

// Each request breaks its own check and every later one, so the table shows
// the order in which the checks run.
TEST_F(Realtime, AddTaskRefusalsInCheckOrder) {
  uvo::Scheduler scheduler;
  // Takes the name "taken" so the duplicate-name check has something to hit. This task is the one
  // counted by num_tasks below.
  scheduler.AddTask([] {}, "taken", 1, 0, -1);
  const std::int32_t max = scheduler.max_priority();
  const std::int32_t min = scheduler.min_priority();
  const std::string tag = "[zantic::uvo::Scheduler::AddTask] ";
  // The range is written with an en dash (U+2013), not a hyphen.
  const std::string priority_refused = "invalid_argument: " + tag + "Priority must be [" + std::to_string(min) +
                                       "\xE2\x80\x93" + std::to_string(max) +
                                       "] for real-time scheduling, or [0] for non-real-time scheduling";
  const std::string interval_refused = "invalid_argument: " + tag + "Interval cannot be smaller than [1 ms]";
  const std::string reserved_cpu_refused = "invalid_argument: " + tag + "CPU affinity cannot be set to 0 or 1";
  // Each row repairs the fields the earlier checks rejected and breaks the next one. The last row
  // passes every argument check with a free name, so its failure comes from starting the thread,
  // and the wrapped PosixThread error surfaces as runtime_error.
  const AddTaskRequest requests[] = {
      {"started", true, "taken", 0, max + 1, -2, "logic_error: " + tag + "Scheduler already started"},
      {"priority of the timer", false, "taken", 0, max + 1, -2, priority_refused},
      {"negative priority", false, "taken", 0, -1, -2, priority_refused},
      {"interval 0", false, "taken", 0, 0, -2, interval_refused},
      {"negative interval", false, "taken", -5, max, -2, interval_refused},
      {"processor below -1", false, "taken", 1, min, -2,
       "invalid_argument: " + tag + "CPU affinity cannot be smaller than [-1]"},
      {"processor 0", false, "taken", 1, min, 0, reserved_cpu_refused},
      {"processor 1", false, "taken", 1, min, 1, reserved_cpu_refused},
      {"name taken", false, "taken", 1, min, -1,
       "invalid_argument: " + tag + "Task with the same name [taken] already exists"},
      {"absent processor", false, "absent", 1, 0, 1023,
       "runtime_error: " + tag +
           "Failed to add task: [zantic::scheduler::PeriodicScheduler::AddTask] failed to start task [absent]: "
           "[zantic::scheduler::PosixThread::SetCpuAffinity] pthread_setaffinity_np failed with error 22"},
  };
  for (const AddTaskRequest& request : requests) {
    SCOPED_TRACE(request.what);
    // Only the first row starts the scheduler, and Stop follows, so every later row gets past the
    // started check.
    if (request.started) {
      scheduler.Start();
    }
    EXPECT_EQ(Outcome([&] {
                scheduler.AddTask([] {}, request.name, request.interval, request.priority, request.cpu_affinity);
              }),
              request.outcome);
    if (request.started) {
      scheduler.Stop();
    }
    // No refusal adds a task, not even the one refused after its thread failed to start.
    EXPECT_EQ(scheduler.num_tasks(), 1u);
  }
}

// What a task body sees of its own thread, filled in on its first call.
struct SeenByBody {
  // The release store after the plain fields pairs with the acquire loads, so a reader that sees
  // true also sees policy, priority, cpus and running_on.
  std::atomic<bool> seen{false};
  int policy = -1;
  int priority = -1;
  cpu_set_t cpus{};
  int running_on = -1;

  void Record() {
    // Only the first call records. Later releases return here, so the fields are not rewritten
    // while the test reads them.
    if (seen.load(std::memory_order_acquire)) {
      return;
    }
    sched_param param{};
    pthread_getschedparam(pthread_self(), &policy, &param);
    priority = param.sched_priority;
    CPU_ZERO(&cpus);
    pthread_getaffinity_np(pthread_self(), sizeof(cpus), &cpus);
    running_on = sched_getcpu();
    seen.store(true, std::memory_order_release);
  }
};

struct AcceptedTask {
  std::string name;
  std::int32_t interval;
  std::int32_t priority;
  std::int32_t cpu_affinity;
};

TEST_F(Realtime, AcceptedBoundariesRunEachBodyWithItsOwnSettings) {
  // Sized once up front, because each body keeps a reference to its element and the vector never
  // grows afterwards.
  std::vector<SeenByBody> seen(4);
  uvo::Scheduler scheduler;
  // Covers priority 0 unpinned, the lowest and highest real-time priorities each pinned, and a
  // real-time task left unpinned.
  const AcceptedTask tasks[] = {
      {"time-sharing, unpinned", 1, 0, -1},
      {"lowest priority, first free processor", 1, scheduler.min_priority(), kFirstTaskCpu},
      {"highest priority", 2, scheduler.max_priority(), kSecondTaskCpu},
      {"real-time, unpinned", 3, scheduler.min_priority() + 1, -1},
  };
  cpu_set_t process_cpus;
  CPU_ZERO(&process_cpus);
  // An unpinned task is compared against the affinity of the whole process.
  sched_getaffinity(0, sizeof(process_cpus), &process_cpus);
  ASSERT_EQ(seen.size(), std::size(tasks));
  for (std::size_t i = 0; i < std::size(tasks); ++i) {
    SeenByBody& body = seen[i];
    EXPECT_EQ(Outcome([&] {
                scheduler.AddTask([&body] { body.Record(); }, tasks[i].name, tasks[i].interval, tasks[i].priority,
                                  tasks[i].cpu_affinity);
              }),
              "accepted")
        << tasks[i].name;
    EXPECT_EQ(scheduler.num_tasks(), i + 1);
  }
  scheduler.Start();
  EXPECT_TRUE(Eventually([&] {
    for (const SeenByBody& body : seen) {
      if (!body.seen.load(std::memory_order_acquire)) {
        return false;
      }
    }
    return true;
  }));
  scheduler.Stop();
  for (std::size_t i = 0; i < std::size(tasks); ++i) {
    SCOPED_TRACE(tasks[i].name);
    const SeenByBody& body = seen[i];
    ASSERT_TRUE(body.seen.load(std::memory_order_acquire));
    // Priority 0 must give SCHED_OTHER and any other priority SCHED_FIFO, in both cases at exactly
    // the priority requested.
    EXPECT_EQ(body.policy, tasks[i].priority == 0 ? SCHED_OTHER : SCHED_FIFO);
    EXPECT_EQ(body.priority, tasks[i].priority);
    if (tasks[i].cpu_affinity == -1) {
      EXPECT_TRUE(CPU_EQUAL(&body.cpus, &process_cpus)) << "an unpinned task keeps the process's processors";
    } else {
      EXPECT_EQ(CPU_COUNT(&body.cpus), 1);
      EXPECT_TRUE(CPU_ISSET(tasks[i].cpu_affinity, &body.cpus));
      EXPECT_EQ(body.running_on, tasks[i].cpu_affinity);
    }
  }
}

struct Step {
  const char* operation;
  std::string outcome;
};

TEST_F(Realtime, StartAndStopStates) {
  uvo::Scheduler scheduler;
  const std::string not_started = "logic_error: [zantic::uvo::Scheduler::Stop] Tasks not started";
  const std::string already_started = "logic_error: [zantic::uvo::Scheduler::AddTask] Scheduler already started";
  // A second Start is accepted. AddTask is refused only while the scheduler is started, and a
  // stopped scheduler takes new tasks and starts again. Stop fails when the scheduler is not
  // started, including right after another Stop.
  const Step steps[] = {
      {"Stop", not_started},
      {"AddTask a", "accepted"},
      {"Start", "accepted"},
      {"Start", "accepted"},
      {"AddTask b", already_started},
      {"Stop", "accepted"},
      {"Stop", not_started},
      {"AddTask b", "accepted"},
      {"Start", "accepted"},
      {"Stop", "accepted"},
  };
  // at() throws std::out_of_range for a step name missing from the map, which Outcome does not
  // catch.
  const std::map<std::string, std::function<void()>> operations = {
      {"Start", [&] { scheduler.Start(); }},
      {"Stop", [&] { scheduler.Stop(); }},
      {"AddTask a", [&] { scheduler.AddTask([] {}, "a", 1, scheduler.min_priority(), kFirstTaskCpu); }},
      {"AddTask b", [&] { scheduler.AddTask([] {}, "b", 2, 0, -1); }},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    EXPECT_EQ(Outcome(operations.at(steps[i].operation)), steps[i].outcome)
        << "step " << i + 1 << ": " << steps[i].operation;
  }
  // Only "a" and "b" were accepted, and the refused AddTask added nothing.
  EXPECT_EQ(scheduler.num_tasks(), 2u);
}

TEST_F(Realtime, IntervalsOfOneSchedulerKeepExactProportions) {
  std::atomic<int> every_ms{0};
  std::atomic<int> every_4_ms{0};
  std::atomic<int> every_7_ms{0};
  uvo::Scheduler scheduler;
  const std::int32_t priority = scheduler.max_priority();
  // Priorities fall from the 1 ms task down to the 7 ms task. The 1 ms and 7 ms tasks share
  // processor 2.
  scheduler.AddTask([&every_ms] { ++every_ms; }, "1 ms", 1, priority, kFirstTaskCpu);
  scheduler.AddTask([&every_4_ms] { ++every_4_ms; }, "4 ms", 4, priority - 1, kSecondTaskCpu);
  scheduler.AddTask([&every_7_ms] { ++every_7_ms; }, "7 ms", 7, priority - 2, kFirstTaskCpu);
  scheduler.Start();
  EXPECT_TRUE(Eventually([&] { return every_ms >= 300; }));
  scheduler.Stop();
  // Every release has been given when Stop returns; the tasks then work off
  // what is pending and the counts settle on the tick count's proportions.
  EXPECT_TRUE(Eventually([&] {
    // every_ms is read once so both ratios use the same tick count. For example, 301 ticks must
    // settle at 75 and 43, because integer division rounds down.
    const int ticks = every_ms;
    return every_4_ms == ticks / 4 && every_7_ms == ticks / 7;
  })) << every_ms << " : " << every_4_ms << " : " << every_7_ms;
}

TEST_F(Realtime, TaskWhoseFunctionThrewStaysCounted) {
  std::atomic<bool> threw{false};
  std::atomic<int> sibling{0};
  uvo::Scheduler scheduler;
  // The throwing task and its sibling are pinned to different processors.
  scheduler.AddTask(
      [&threw] {
        threw = true;
        throw std::runtime_error("user failure");
      },
      "throws", 1, scheduler.min_priority(), kFirstTaskCpu);
  scheduler.AddTask([&sibling] { ++sibling; }, "sibling", 1, scheduler.min_priority(), kSecondTaskCpu);
  scheduler.Start();
  // Waiting for ten sibling calls shows that releases go on after the other task has thrown.
  EXPECT_TRUE(Eventually([&] { return threw && sibling >= 10; }));
  scheduler.Stop();
  // A task whose function threw still counts in num_tasks.
  EXPECT_EQ(scheduler.num_tasks(), 2u);
}

}  // namespace
}  // namespace zantic::scheduler::test
