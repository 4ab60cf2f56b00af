// Cost of the state queries that a control loop calls every cycle,
// Robot::states() and Robot::operational_status(), while the simulated robot
// streams its data at 1 kHz and the client's monitors run. The simulated
// robot lives in this process; the client's handlers copy each sample under
// the same locks as with a remote robot. Start through tools/netns-run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "loopback_guard.hpp"
#include "zantic/sim/simulated_robot.hpp"
#include "zantic/uvo/robot.hpp"

namespace zantic::uvo {
namespace {

Robot* g_robot = nullptr;

void BM_States(benchmark::State& state) {
  std::array<int, 2> last_timestamp{};
  std::int64_t fresh_samples = 0;
  for (auto _ : state) {
    const RobotStates states = g_robot->states();
    fresh_samples += states.timestamp != last_timestamp ? 1 : 0;
    last_timestamp = states.timestamp;
    benchmark::DoNotOptimize(states);
  }
  // Distinct samples seen per second: shows that the stream kept arriving.
  state.counters["samples_seen"] = benchmark::Counter(static_cast<double>(fresh_samples), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_States)->MinTime(2.0);

void BM_OperationalStatus(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(g_robot->operational_status());
  }
}
BENCHMARK(BM_OperationalStatus)->MinTime(2.0);

}  // namespace
}  // namespace zantic::uvo

int main(int argc, char** argv) {
  const auto interfaces = zantic::test::NonLoopbackInterfacesUp();
  if (!interfaces.empty()) {
    std::fprintf(stderr, "refusing to run: network interface '%s' is up; run through tools/netns-run\n",
                 interfaces.front().c_str());
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  zantic::sim::SimOptions options;
  options.serial_number = "Varno4-BENCH0002";
  options.stream_period = std::chrono::milliseconds(1);
  options.realtime_states_period = std::chrono::milliseconds(1);
  zantic::sim::SimulatedRobot sim(options);
  zantic::uvo::Robot robot(options.serial_number, {"127.0.0.1"}, false);
  zantic::uvo::g_robot = &robot;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
