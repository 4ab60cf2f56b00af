// The model's build (description read, multibody, solvers) of the longest
// serial chain whose description fits in the 1,000,000 bytes that a download
// can carry, and of shorter ones for the growth: the build runs with the
// model's lock held, so this is the longest a faulty description can keep
// the model's queries waiting.
#include <benchmark/benchmark.h>

#include <Eigen/Core>
#include <cstddef>
#include <optional>
#include <string>

#include "model/model_state.hpp"
#include "msgs/uvo_msgs/msg/RPCReply.hpp"

namespace {

// A chain of revolute joints with as many links as `bytes` bytes of description hold.
std::string ChainOfSize(std::size_t bytes, int& joints) {
  const std::string end = "</robot>";
  std::string urdf = "<robot name='chain'><link name='l0'/>";
  for (joints = 0;; ++joints) {
    const std::string parent = "l" + std::to_string(joints);
    const std::string child = "l" + std::to_string(joints + 1);
    const std::string next = "<link name='" + child + "'/><joint name='j" + std::to_string(joints + 1) +
                             "' type='revolute'><parent link='" + parent + "'/><child link='" + child + "'/></joint>";
    if (urdf.size() + next.size() + end.size() > bytes) {
      break;
    }
    urdf += next;
  }
  return urdf + end;
}

void BM_BuildChainDescriptionOfBytes(benchmark::State& state) {
  int joints = 0;
  const std::string urdf = ChainOfSize(static_cast<std::size_t>(state.range(0)), joints);
  for (auto _ : state) {
    benchmark::DoNotOptimize(zantic::uvo_impl::BuildModelState(urdf, static_cast<std::uint32_t>(joints),
                                                               Eigen::Vector3d(0, 0, -9.81), std::nullopt));
  }
  state.counters["joints"] = joints;
}

BENCHMARK(BM_BuildChainDescriptionOfBytes)
    ->Arg(static_cast<std::int64_t>(uvo_msgs::msg::kMaxByteDataLength) / 4)
    ->Arg(static_cast<std::int64_t>(uvo_msgs::msg::kMaxByteDataLength) / 2)
    ->Arg(static_cast<std::int64_t>(uvo_msgs::msg::kMaxByteDataLength))
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
