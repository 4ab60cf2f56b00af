// Lateness of a 1 ms task body run by the Scheduler, side by side with a bare
// absolute-deadline clock_nanosleep loop at the same priority on the same
// processor. Needs SCHED_FIFO (root, CAP_SYS_NICE or an rtprio limit) and
// processors 1 and 2.
//
// The task body is measured against the deadline of the timer wake-up that
// released it. The timer keeps its deadlines to itself, so this program
// stands in for clock_nanosleep (the library's call binds to the definition
// below) and notes every absolute deadline asked for while the task runs; a
// body start is then matched with the latest deadline at or before it.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "zantic/uvo/scheduler.hpp"

namespace {

constexpr std::int64_t kNsPerSecond = 1'000'000'000;
constexpr std::int64_t kPeriodNs = 1'000'000;
constexpr int kWarmUpPeriods = 200;
constexpr int kMeasuredPeriods = 5000;
constexpr int kCpu = 2;

std::int64_t ToNs(const timespec& time) { return static_cast<std::int64_t>(time.tv_sec) * kNsPerSecond + time.tv_nsec; }

timespec ToTimespec(std::int64_t ns) {
  return timespec{static_cast<time_t>(ns / kNsPerSecond), static_cast<long>(ns % kNsPerSecond)};
}

std::int64_t NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return ToNs(now);
}

// Absolute deadlines asked of clock_nanosleep while noting is on; written by
// the timer thread only, read after it has been joined.
struct NotedDeadlines {
  std::vector<std::int64_t> ns = std::vector<std::int64_t>(4 * (kWarmUpPeriods + kMeasuredPeriods));
  std::atomic<std::size_t> count{0};
  std::atomic<bool> noting{false};

  void Note(const timespec& deadline) {
    const std::size_t index = count.load(std::memory_order_relaxed);
    // A sleep resumed after a signal asks for the same deadline again.
    if (index < ns.size() && (index == 0 || ns[index - 1] != ToNs(deadline))) {
      ns[index] = ToNs(deadline);
      count.store(index + 1, std::memory_order_relaxed);
    }
  }
};

NotedDeadlines noted_deadlines;

}  // namespace

extern "C" int clock_nanosleep(clockid_t clock, int flags, const timespec* request, timespec* remain) {
  if (noted_deadlines.noting.load(std::memory_order_relaxed) && (flags & TIMER_ABSTIME) != 0) {
    noted_deadlines.Note(*request);
  }
  return syscall(SYS_clock_nanosleep, clock, flags, request, remain) == 0 ? 0 : errno;
}

namespace {

int TaskPriority() { return sched_get_priority_max(SCHED_FIFO) - 1; }

bool RunRealtime(int priority, int cpu) {
  sched_param param{};
  param.sched_priority = priority;
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  CPU_SET(cpu, &cpus);
  return pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0 &&
         pthread_setaffinity_np(pthread_self(), sizeof(cpus), &cpus) == 0;
}

std::string MissingPrivilege() {
  std::string missing;
  std::thread probe([&missing] {
    if (!RunRealtime(sched_get_priority_max(SCHED_FIFO), 1) || !RunRealtime(TaskPriority(), kCpu)) {
      missing = "needs SCHED_FIFO and processors 1 and 2";
    }
  });
  probe.join();
  return missing;
}

struct Lateness {
  std::vector<std::int64_t> ns;
  int overruns = 0;  // a whole period or more late

  void Add(std::int64_t late_ns) {
    ns.push_back(late_ns);
    overruns += late_ns >= kPeriodNs ? 1 : 0;
  }
};

void Report(benchmark::State& state, Lateness lateness) {
  std::vector<std::int64_t>& sorted = lateness.ns;
  std::sort(sorted.begin(), sorted.end());
  const auto micro = [](std::int64_t ns) { return static_cast<double>(ns) / 1000.0; };
  state.counters["min_us"] = micro(sorted.front());
  state.counters["median_us"] = micro(sorted[sorted.size() / 2]);
  state.counters["p99_us"] = micro(sorted[(sorted.size() * 99 + 99) / 100 - 1]);
  state.counters["max_us"] = micro(sorted.back());
  state.counters["overruns"] = lateness.overruns;
}

Lateness BareLoop() {
  Lateness lateness;
  std::thread loop([&lateness] {
    RunRealtime(TaskPriority(), kCpu);
    std::int64_t deadline = NowNs();
    for (int period = 0; period < kWarmUpPeriods + kMeasuredPeriods; ++period) {
      deadline += kPeriodNs;
      const timespec wake = ToTimespec(deadline);
      while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) != 0) {
      }
      const std::int64_t woke = NowNs();
      if (period >= kWarmUpPeriods) {
        lateness.Add(woke - deadline);
      }
    }
  });
  loop.join();
  return lateness;
}

Lateness TaskBody() {
  std::vector<std::int64_t> starts(kWarmUpPeriods + kMeasuredPeriods);
  std::atomic<int> taken{0};
  {
    noted_deadlines.count = 0;
    noted_deadlines.noting = true;
    zantic::uvo::Scheduler scheduler;
    scheduler.AddTask(
        [&starts, &taken] {
          const std::int64_t now = NowNs();
          const int index = taken.load(std::memory_order_relaxed);
          if (index < static_cast<int>(starts.size())) {
            starts[index] = now;
            taken.store(index + 1, std::memory_order_release);
          }
        },
        "jitter", 1, scheduler.max_priority(), kCpu);
    scheduler.Start();
    while (taken.load(std::memory_order_acquire) < static_cast<int>(starts.size())) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    scheduler.Stop();
  }
  noted_deadlines.noting = false;

  // Each wake-up of the started timer releases the task once, so the i-th
  // body start belongs to the i-th deadline from the one before the first.
  const auto deadlines_begin = noted_deadlines.ns.begin();
  const auto deadlines_end = deadlines_begin + static_cast<std::ptrdiff_t>(noted_deadlines.count.load());
  auto deadline = std::upper_bound(deadlines_begin, deadlines_end, starts.front());
  Lateness lateness;
  if (deadline == deadlines_begin || deadlines_end - deadline < static_cast<std::ptrdiff_t>(starts.size()) - 1) {
    return lateness;
  }
  --deadline;
  for (std::size_t i = 0; i < starts.size(); ++i, ++deadline) {
    if (i >= kWarmUpPeriods) {
      lateness.Add(starts[i] - *deadline);
    }
  }
  return lateness;
}

// Measures once and reports the lateness, or skips without the privilege.
void MeasureOnce(benchmark::State& state, Lateness (*measure)()) {
  if (const std::string missing = MissingPrivilege(); !missing.empty()) {
    state.SkipWithError(missing.c_str());
    return;
  }
  Lateness lateness;
  for (auto _ : state) {
    lateness = measure();
  }
  if (lateness.ns.empty()) {
    state.SkipWithError("no wake-up deadlines were noted");
    return;
  }
  Report(state, lateness);
}

void BM_BareClockNanosleepLoop(benchmark::State& state) { MeasureOnce(state, BareLoop); }

void BM_SchedulerTaskBody(benchmark::State& state) { MeasureOnce(state, TaskBody); }

BENCHMARK(BM_BareClockNanosleepLoop)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SchedulerTaskBody)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
