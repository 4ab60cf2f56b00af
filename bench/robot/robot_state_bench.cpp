// Cost of the state queries that a control loop calls every cycle,
// Robot::states(), Robot::actions() and Robot::operational_status(), with the
// heap allocations of the two copying queries per call, while the simulated
// robot (zantic-uvo-sim in a child process) streams its data and real-time
// states at 1 kHz and the client's monitors run. Start through tools/netns-run.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "allocation_counter.hpp"
#include "child_process.hpp"
#include "loopback_guard.hpp"
#include "zantic/uvo/robot.hpp"

namespace zantic::uvo {
namespace {

const std::string kSerialNumber = "Varno4-BENCH0002";

Robot* g_robot = nullptr;

// Heap allocations per iteration of `state` since `allocations` was made.
void ReportAllocations(benchmark::State& state, const test::AllocationCounter& allocations) {
  state.counters["allocs_per_call"] =
      static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations());
}

void BM_States(benchmark::State& state) {
  std::array<int, 2> last_timestamp{};
  std::int64_t fresh_samples = 0;
  const test::AllocationCounter allocations;
  for (auto _ : state) {
    const RobotStates states = g_robot->states();
    fresh_samples += states.timestamp != last_timestamp ? 1 : 0;
    last_timestamp = states.timestamp;
    benchmark::DoNotOptimize(states);
  }
  // Distinct samples seen per second: shows that the stream kept arriving.
  state.counters["samples_seen"] = benchmark::Counter(static_cast<double>(fresh_samples), benchmark::Counter::kIsRate);
  ReportAllocations(state, allocations);
}
BENCHMARK(BM_States)->MinTime(2.0);

void BM_Actions(benchmark::State& state) {
  const test::AllocationCounter allocations;
  for (auto _ : state) {
    benchmark::DoNotOptimize(g_robot->actions());
  }
  ReportAllocations(state, allocations);
}
BENCHMARK(BM_Actions)->MinTime(2.0);

void BM_OperationalStatus(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(g_robot->operational_status());
  }
}
BENCHMARK(BM_OperationalStatus)->MinTime(2.0);

}  // namespace
}  // namespace zantic::uvo

int main(int argc, char** argv) {
  if (!zantic::test::OnlyLoopbackIsUp(argv[0])) {
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  zantic::test::ChildProcess sim(ZANTIC_UVO_SIM_PATH,
                                 {"--serial", zantic::uvo::kSerialNumber, "--interface",
                                  "127.0.0.1", "--stream-period-ms", "1", "--rt-period-ms", "1", "--run-for-s", "3600"});
  zantic::uvo::Robot robot(zantic::uvo::kSerialNumber, {"127.0.0.1"}, false);
  zantic::uvo::g_robot = &robot;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
