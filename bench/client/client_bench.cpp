// The client's hot paths against the simulated robot running as a separate
// process (zantic-uvo-sim): one robot-service round trip through
// OperationsRPC, and one SendJointCommands of 7 joints. The allocation
// counters count what the calling thread allocates per call.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "allocation_counter.hpp"
#include "child_process.hpp"
#include "client/motion_command_message.hpp"
#include "client/robot_service_commands.hpp"
#include "client/uvo_client.hpp"
#include "loopback_guard.hpp"

namespace zantic::uvo_impl {
namespace {

// Passed both to the simulator's --serial and to connect, so the client finds the robot it
// started.
const std::string kSerialNumber = "Varno4-BENCH-0001";

// Set in main only while the benchmarks run, because benchmark functions take no argument through
// which to receive the client.
UVOClient* g_client = nullptr;

uvo_msgs::msg::JointCmd SevenJointTorques() {
  uvo_msgs::msg::JointCmd cmd;
  cmd.torques({0.1F, -0.2F, 0.3F, -0.4F, 0.5F, -0.6F, 0.7F});
  cmd.friction_comp_scale(50.0F);
  return cmd;
}

void SetAllocationsPerCall(benchmark::State& state, std::uint64_t allocations) {
  // kAvgIterations makes the library divide the total by the iteration count, so 700 allocations
  // over 100 iterations report 7 per call.
  state.counters["allocs_per_call"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_OperationsRpcRoundTrip(benchmark::State& state) {
  auto& rpc = g_client->operations_rpc;
  for (auto _ : state) {
    const RpcResult result = rpc.SendRequest(robot_command::kSetVelocityScale, "", {100}, {}, {});
    // On a failed call, report its error text and leave the loop at once instead of timing further
    // failures.
    if (!result.first) {
      state.SkipWithError(result.second.c_str());
      break;
    }
  }
}
// Timed by wall clock, since the round trip includes waiting for the other process, which this
// thread's CPU time would not show.
BENCHMARK(BM_OperationsRpcRoundTrip)->UseRealTime();

void BM_SendJointCommands7(benchmark::State& state) {
  auto& pub = g_client->motion_commands_pub;
  const uvo_msgs::msg::JointCmd cmd = SevenJointTorques();
  pub.SetDoF(7);
  pub.SendJointCommands(2, cmd);  // gives the reused message its capacity
  const test::AllocationCounter allocations;
  for (auto _ : state) {
    const RpcResult result = pub.SendJointCommands(2, cmd);
    if (!result.first) {
      state.SkipWithError(result.second.c_str());
      break;
    }
  }
  SetAllocationsPerCall(state, allocations.Count());
}
BENCHMARK(BM_SendJointCommands7);

// The client's own part of a joint command, without the DDS write.
void BM_LoadAndStampJointCommand7(benchmark::State& state) {
  uvo_msgs::msg::MotionCommands message;
  const uvo_msgs::msg::JointCmd cmd = SevenJointTorques();
  LoadJointCommand(message, cmd);
  StampCommand(message, 1, 2, 7);
  // Starts at the 1 of the warm-up stamp and is pre-incremented in the loop, so each iteration
  // stamps a new number.
  std::int64_t count = 1;
  const test::AllocationCounter allocations;
  for (auto _ : state) {
    LoadJointCommand(message, cmd);
    StampCommand(message, ++count, 2, 7);
    // Keeps the compiler from discarding the message work as unused.
    benchmark::DoNotOptimize(message);
  }
  SetAllocationsPerCall(state, allocations.Count());
}
BENCHMARK(BM_LoadAndStampJointCommand7);

}  // namespace
}  // namespace zantic::uvo_impl

int main(int argc, char** argv) {
  if (!zantic::test::OnlyLoopbackIsUp(argv[0])) {
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  try {
    // Declared before the client so that, with destruction in reverse order, the client goes away
    // before the simulator does.
    const zantic::test::ChildProcess robot(
        ZANTIC_UVO_SIM_PATH,
        {"--serial", zantic::uvo_impl::kSerialNumber, "--interface", "127.0.0.1", "--run-for-s", "600"});
    auto client = std::make_unique<zantic::uvo_impl::UVOClient>(std::vector<std::string>{"127.0.0.1"}, false);
    client->connect(zantic::uvo_impl::kSerialNumber, false);
    zantic::uvo_impl::g_client = client.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Cleared before the unique_ptr frees the client at the end of the block.
    zantic::uvo_impl::g_client = nullptr;
  } catch (const std::exception& error) {
    // An exception from starting the simulator or connecting ends the program with status 1 after
    // printing its message.
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
