// Lateness of a 1 ms task body run by the Scheduler, side by side with a bare
// absolute-deadline clock_nanosleep loop at the same priority on the same
// processor. Needs SCHED_FIFO (root, CAP_SYS_NICE or an rtprio limit) and
// processors 1 and 2.
//
// The bare loop knows its deadlines. The task body does not see the timer's
// deadlines, which lie on a 1 ms grid that starts when the timer thread
// starts: its lateness is measured from the grid's phase as the earliest body
// start shows it, plus the bare loop's smallest lateness, the least that the
// timer's own wake-up takes on the same clock.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "zantic/uvo/scheduler.hpp"

namespace {

constexpr std::int64_t kPeriodNs = 1'000'000;
constexpr int kWarmUpPeriods = 200;
constexpr int kMeasuredPeriods = 5000;
constexpr int kCpu = 2;

std::int64_t NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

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

struct Lateness {
  std::vector<std::int64_t> ns;  // sorted
  int overruns = 0;              // wake-ups a whole period or more late
};

void Report(benchmark::State& state, const Lateness& lateness) {
  const std::vector<std::int64_t>& sorted = lateness.ns;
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
    if (!RunRealtime(TaskPriority(), kCpu)) {
      return;
    }
    std::int64_t deadline = NowNs();
    for (int period = 0; period < kWarmUpPeriods + kMeasuredPeriods; ++period) {
      deadline += kPeriodNs;
      const timespec wake{static_cast<time_t>(deadline / 1'000'000'000), static_cast<long>(deadline % 1'000'000'000)};
      while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) != 0) {
      }
      if (period >= kWarmUpPeriods) {
        lateness.ns.push_back(NowNs() - deadline);
      }
    }
  });
  loop.join();
  std::sort(lateness.ns.begin(), lateness.ns.end());
  lateness.overruns = static_cast<int>(std::count_if(lateness.ns.begin(), lateness.ns.end(),
                                                     [](std::int64_t ns) { return ns >= kPeriodNs; }));
  return lateness;
}

// Lateness of each start against the 1 ms grid whose phase is that of the
// earliest start, plus `least_ns`. The phase is where the starts, folded onto
// one period, begin after the widest gap between them.
Lateness AgainstGrid(const std::vector<std::int64_t>& starts, std::int64_t least_ns) {
  std::vector<std::int64_t> offsets;
  for (const std::int64_t start : starts) {
    offsets.push_back(start % kPeriodNs);
  }
  std::sort(offsets.begin(), offsets.end());
  std::int64_t phase = offsets.front();
  std::int64_t widest_gap = offsets.front() + kPeriodNs - offsets.back();
  for (std::size_t i = 1; i < offsets.size(); ++i) {
    if (offsets[i] - offsets[i - 1] > widest_gap) {
      widest_gap = offsets[i] - offsets[i - 1];
      phase = offsets[i];
    }
  }
  Lateness lateness;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    lateness.ns.push_back(((starts[i] - phase) % kPeriodNs + kPeriodNs) % kPeriodNs + least_ns);
    if (i > 0 && starts[i] - starts[i - 1] >= 2 * kPeriodNs) {
      ++lateness.overruns;
    }
  }
  std::sort(lateness.ns.begin(), lateness.ns.end());
  return lateness;
}

std::vector<std::int64_t> TaskBodyStarts() {
  std::vector<std::int64_t> starts(kWarmUpPeriods + kMeasuredPeriods);
  std::atomic<int> taken{0};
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
  starts.erase(starts.begin(), starts.begin() + kWarmUpPeriods);
  return starts;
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

// Measures once and reports the lateness, or skips without the privilege.
template <typename Measure>
void MeasureOnce(benchmark::State& state, Measure measure) {
  if (const std::string missing = MissingPrivilege(); !missing.empty()) {
    state.SkipWithError(missing.c_str());
    return;
  }
  Lateness lateness;
  for (auto _ : state) {
    lateness = measure();
  }
  Report(state, lateness);
}

void BM_BareClockNanosleepLoop(benchmark::State& state) { MeasureOnce(state, BareLoop); }

void BM_SchedulerTaskBody(benchmark::State& state) {
  MeasureOnce(state, [] {
    const std::vector<std::int64_t> starts = TaskBodyStarts();
    return AgainstGrid(starts, BareLoop().ns.front());
  });
}

BENCHMARK(BM_BareClockNanosleepLoop)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SchedulerTaskBody)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
