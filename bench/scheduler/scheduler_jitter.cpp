// Lateness of a 1 ms task body run by the Scheduler, side by side with a bare
// absolute-deadline clock_nanosleep loop at the same priority on the same
// processor. Needs SCHED_FIFO (root, CAP_SYS_NICE or an rtprio limit) and
// processors 1 and 2.
//
// The bare loop knows its deadlines. The task body does not see the timer's,
// which lie on a 1 ms grid that starts when the timer thread starts and moves
// whenever the timer wakes a whole period late. So the body's starts are cut
// where one comes 1.5 periods or more after the one before (counted as
// overruns), and in each piece the lateness is measured from the grid phase
// that its earliest start shows, plus the bare loop's smallest lateness: the
// least that the timer's own wake-up takes on the same clock. The same
// estimate applied to the bare loop's wake-ups is reported beside its true
// lateness, to show how close the estimate comes.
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

constexpr std::int64_t kNsPerSecond = 1'000'000'000;
constexpr std::int64_t kPeriodNs = 1'000'000;
constexpr int kWarmUpPeriods = 200;
constexpr int kMeasuredPeriods = 5000;
constexpr int kCpu = 2;

std::int64_t NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * kNsPerSecond + now.tv_nsec;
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
  int overruns = 0;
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

struct BareRun {
  std::vector<std::int64_t> wakes;
  Lateness lateness;
  std::int64_t least_ns = 0;
};

BareRun RunBareLoop() {
  BareRun run;
  std::thread loop([&run] {
    RunRealtime(TaskPriority(), kCpu);
    std::int64_t deadline = NowNs();
    for (int period = 0; period < kWarmUpPeriods + kMeasuredPeriods; ++period) {
      deadline += kPeriodNs;
      const timespec wake{static_cast<time_t>(deadline / kNsPerSecond), static_cast<long>(deadline % kNsPerSecond)};
      while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) != 0) {
      }
      const std::int64_t woke = NowNs();
      if (period >= kWarmUpPeriods) {
        run.wakes.push_back(woke);
        run.lateness.ns.push_back(woke - deadline);
        run.lateness.overruns += woke - deadline >= kPeriodNs ? 1 : 0;
      }
    }
  });
  loop.join();
  run.least_ns = *std::min_element(run.lateness.ns.begin(), run.lateness.ns.end());
  return run;
}

// One bare run serves every benchmark of this program.
const BareRun& Bare() {
  static const BareRun run = RunBareLoop();
  return run;
}

// Phase of the 1 ms grid under `starts` (one piece without overruns): folded
// onto one period, the starts begin after the widest gap between them.
std::int64_t GridPhase(std::vector<std::int64_t>::const_iterator first,
                       std::vector<std::int64_t>::const_iterator last) {
  std::vector<std::int64_t> offsets;
  for (auto start = first; start != last; ++start) {
    offsets.push_back(*start % kPeriodNs);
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
  return phase;
}

Lateness AgainstGrid(const std::vector<std::int64_t>& starts, std::int64_t least_ns) {
  Lateness lateness;
  auto piece = starts.begin();
  while (piece != starts.end()) {
    auto end = piece + 1;
    while (end != starts.end() && *end - *(end - 1) < kPeriodNs * 3 / 2) {
      ++end;
    }
    const std::int64_t phase = GridPhase(piece, end);
    for (auto start = piece; start != end; ++start) {
      lateness.ns.push_back(((*start - phase) % kPeriodNs + kPeriodNs) % kPeriodNs + least_ns);
    }
    lateness.overruns += end != starts.end() ? 1 : 0;
    piece = end;
  }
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

void BM_BareClockNanosleepLoop(benchmark::State& state) {
  MeasureOnce(state, [] { return Bare().lateness; });
}

void BM_BareLoopEstimatedLikeTheTaskBody(benchmark::State& state) {
  MeasureOnce(state, [] { return AgainstGrid(Bare().wakes, Bare().least_ns); });
}

void BM_SchedulerTaskBody(benchmark::State& state) {
  MeasureOnce(state, [] { return AgainstGrid(TaskBodyStarts(), Bare().least_ns); });
}

BENCHMARK(BM_BareClockNanosleepLoop)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareLoopEstimatedLikeTheTaskBody)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SchedulerTaskBody)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
