// Cost of one Robot::StreamJointPosition of 7 joints beside a bare Fast DDS
// write of the same MotionCommands message with the same QoS, and the
// library's own part of the call (checks, conversion, stamping) without the
// write, while the simulated robot, in this process, streams its real-time
// states and stream data at 1 kHz, so that contention on the states locks
// shows. Each of these reports p50 and p99 per call and the heap
// allocations per call after the first. First, the share of best-effort
// commands lost on the way when ten seconds of them are streamed at 1 kHz
// with the loop of the examples, as a control program does; it grows with
// the machine's load. Start through tools/netns-run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "allocation_counter.hpp"
#include "common.hpp"
#include "client/motion_command_message.hpp"
#include "loopback_guard.hpp"
#include "middleware/fastdds_publisher.hpp"
#include "middleware/realtime_udp_node.hpp"
#include "robot/command_conversion.hpp"
#include "robot/robot_impl.hpp"
#include "zantic/sim/simulated_robot.hpp"
#include "zantic/uvo/robot.hpp"

namespace zantic::uvo {
namespace {

using Clock = std::chrono::steady_clock;
using Publisher = middleware2::FastDDSPublisher<uvo_msgs::msg::MotionCommandsPubSubType>;

constexpr int kCalls = 200000;
constexpr int kRtJointPosition = static_cast<int>(Mode::RT_JOINT_POSITION);

struct Bench {
  std::unique_ptr<sim::SimulatedRobot> sim;
  std::unique_ptr<Robot> robot;
  // A second connection whose implementation is used piece by piece.
  std::unique_ptr<Robot::Impl> impl;
  std::unique_ptr<middleware2::RealtimeUdpNode> bare_node;
  std::unique_ptr<Publisher> bare_writer;
};
Bench* g_bench = nullptr;

const std::vector<double> kPositions{0.1, -0.2, 0.3, -0.4, 0.5, -0.6, 0.7};
const std::vector<double> kZeros(7, 0.0);

// Motion commands the simulated robot has received so far.
std::uint64_t CommandsReceived(const sim::SimulatedRobot& sim) { return sim.log().Snapshot().total_motion_commands; }

// Streams kStreamedCommands joint commands, one a millisecond, and reports
// how many the simulated robot received, how many were lost and their share
// [%], and which loop ran them. Runs before the other benchmarks, whose
// writes would reach the robot too.
constexpr int kStreamedCommands = 10000;
void BM_StreamedCommandsLostAt1kHz(benchmark::State& state) {
  Robot& robot = *g_bench->robot;
  const sim::SimulatedRobot& sim = *g_bench->sim;
  for (auto _ : state) {
    const std::uint64_t before = CommandsReceived(sim);
    int sent = 0;
    examples::MillisecondLoop loop([&] {
      if (sent == kStreamedCommands) {
        return false;
      }
      robot.StreamJointPosition(kPositions, kZeros, kZeros);
      ++sent;
      return true;
    });
    loop.Run();
    // The last commands are on their way for a moment.
    sim.log().WaitFor(
        [&](const sim::Activity& activity) { return activity.total_motion_commands >= before + kStreamedCommands; },
        std::chrono::seconds(2));
    const auto received = static_cast<double>(CommandsReceived(sim) - before);
    state.counters["sent"] = kStreamedCommands;
    state.counters["received"] = received;
    state.counters["lost"] = kStreamedCommands - received;
    state.counters["lost_percent"] = 100.0 * (kStreamedCommands - received) / kStreamedCommands;
    state.SetLabel(loop.real_time() ? "Scheduler task" : "plain thread");
  }
}
BENCHMARK(BM_StreamedCommandsLostAt1kHz)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// Runs `call` kCalls times, timing each call, and reports p50, p99 [µs] and
// the heap allocations per call; the first call happens before the counting.
template <class Call>
void Measure(benchmark::State& state, Call call) {
  std::vector<double> micros(kCalls);
  call();
  const test::AllocationCounter allocations;
  std::size_t i = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    call();
    micros[i++] = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  }
  const std::uint64_t allocated = allocations.Count();
  std::sort(micros.begin(), micros.begin() + static_cast<std::ptrdiff_t>(i));
  state.counters["p50_us"] = micros[i / 2];
  state.counters["p99_us"] = micros[i * 99 / 100];
  state.counters["allocs_per_call"] = static_cast<double>(allocated) / static_cast<double>(i);
}

void BM_StreamJointPosition7(benchmark::State& state) {
  Robot& robot = *g_bench->robot;
  Measure(state, [&] { robot.StreamJointPosition(kPositions, kZeros, kZeros); });
}
BENCHMARK(BM_StreamJointPosition7)->Iterations(kCalls)->UseRealTime();

void BM_BareWrite7(benchmark::State& state) {
  uvo_msgs::msg::MotionCommands message;
  uvo_msgs::msg::JointCmd cmd;
  uvo_impl::AssignWireFloats(cmd.positions(), kPositions, "Robot::StreamJointPosition", "positions");
  uvo_impl::LoadJointCommand(message, cmd);
  uvo_impl::StampCommand(message, 1, kRtJointPosition, 7);
  Publisher& writer = *g_bench->bare_writer;
  Measure(state, [&] { benchmark::DoNotOptimize(writer.Publish(message)); });
}
BENCHMARK(BM_BareWrite7)->Iterations(kCalls)->UseRealTime();

// The library's part of StreamJointPosition: the operational and mode
// checks, the timeliness flag, the size checks, the conversion into the
// joint command and the loading and stamping of the message.
void BM_LibrarySideOnly7(benchmark::State& state) {
  const Robot::Impl& impl = *g_bench->impl;
  uvo_msgs::msg::MotionCommands message;
  uvo_msgs::msg::JointCmd cmd;
  std::int64_t count = 0;
  Measure(state, [&] {
    impl.RequireOperational("Robot::StreamJointPosition");
    const int mode = impl.RequireMode("Robot::StreamJointPosition", {3, kRtJointPosition});
    benchmark::DoNotOptimize(impl.client()->reached_timeliness_failure_limit.load());
    benchmark::DoNotOptimize(kPositions.size() == impl.info().DoF && kZeros.size() == impl.info().DoF);
    uvo_impl::AssignWireFloats(cmd.positions(), kPositions, "Robot::StreamJointPosition", "positions");
    uvo_impl::AssignWireFloats(cmd.velocities(), kZeros, "Robot::StreamJointPosition", "velocities");
    uvo_impl::AssignWireFloats(cmd.accelerations(), kZeros, "Robot::StreamJointPosition", "accelerations");
    cmd.torques().assign(7, 0.0F);
    uvo_impl::LoadJointCommand(message, cmd);
    uvo_impl::StampCommand(message, ++count, mode, 7);
    benchmark::DoNotOptimize(message);
  });
}
BENCHMARK(BM_LibrarySideOnly7)->Iterations(kCalls)->UseRealTime();

}  // namespace
}  // namespace zantic::uvo

int main(int argc, char** argv) {
  if (!zantic::test::OnlyLoopbackIsUp(argv[0])) {
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  try {
    using namespace std::chrono_literals;
    zantic::uvo::Bench bench;
    zantic::sim::SimOptions options;
    options.serial_number = "Varno4-BENCH0003";
    options.realtime_states_period = 1ms;
    options.stream_period = 1ms;
    options.log_capacity = 100;
    bench.sim = std::make_unique<zantic::sim::SimulatedRobot>(options);
    const std::vector<std::string> loopback{"127.0.0.1"};
    bench.robot = std::make_unique<zantic::uvo::Robot>(options.serial_number, loopback, false);
    bench.impl = std::make_unique<zantic::uvo::Robot::Impl>(options.serial_number, loopback, false, false);
    bench.bare_node = std::make_unique<zantic::middleware2::RealtimeUdpNode>("bench_bare_writer", 10, loopback);
    bench.bare_writer = std::make_unique<zantic::uvo::Publisher>(bench.bare_node->participant(),
                                                                 "zantic_uvo/motion_commands/Varno4_BENCH0003");
    bench.bare_writer->InitRealtime(true);
    bench.robot->SwitchMode(zantic::uvo::Mode::RT_JOINT_POSITION);
    zantic::uvo::g_bench = &bench;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    zantic::uvo::g_bench = nullptr;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
