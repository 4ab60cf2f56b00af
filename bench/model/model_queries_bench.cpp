// The public Model on the generic 7-joint arm, served by the simulated robot
// (zantic-uvo-sim in a child process), beside Orocos KDL doing the same work
// on the same description: one update (positions and velocities in) plus the
// mass matrix, gravity torques, Coriolis torques and flange Jacobian. The
// counter allocs/eval shows the heap allocations of one evaluation (operator
// new and Eigen's malloc alike); the Model's four returned results account
// for four. Start through
// tools/netns-run (it refuses to run where another interface than lo is up).
#include <benchmark/benchmark.h>

#include <kdl/chaindynparam.hpp>
#include <kdl/chainfksolverpos_recursive.hpp>
#include <kdl/chainjnttojacsolver.hpp>
#include <random>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "kdl_chain.hpp"
#include "loopback_guard.hpp"
#include "malloc_counter.hpp"
#include "rbd_test_support.hpp"
#include "zantic/uvo/model.hpp"
#include "zantic/uvo/robot.hpp"

namespace zantic::uvo {
namespace {

const std::string kSerialNumber = "Varno4-BENCH0003";
constexpr int kStates = 64;
constexpr int kDof = 7;

Model* g_model = nullptr;

// Joint positions and velocities the benchmarks cycle through.
struct States {
  States() {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> angle(-3.0, 3.0);
    std::uniform_real_distribution<double> speed(-2.0, 2.0);
    for (int i = 0; i < kStates; ++i) {
      positions.emplace_back(kDof);
      velocities.emplace_back(kDof);
      for (int k = 0; k < kDof; ++k) {
        positions.back()[k] = angle(random);
        velocities.back()[k] = speed(random);
      }
    }
  }
  std::vector<std::vector<double>> positions;
  std::vector<std::vector<double>> velocities;
};

// Runs `evaluate(state index)` per iteration and reports allocations per evaluation.
template <typename Evaluate>
void Run(benchmark::State& state, Evaluate evaluate) {
  int index = 0;
  evaluate(index);
  const test::MallocCounter allocations;
  for (auto _ : state) {
    evaluate(index);
    index = (index + 1) % kStates;
  }
  state.counters["allocs/eval"] =
      benchmark::Counter(static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations()));
}

void Model_UpdateMgcJ(benchmark::State& state) {
  const States states;
  Run(state, [&](int i) {
    g_model->Update(states.positions[i], states.velocities[i]);
    const Eigen::MatrixXd mass = g_model->M();
    const Eigen::VectorXd gravity = g_model->g();
    const Eigen::VectorXd coriolis = g_model->c();
    const Eigen::MatrixXd jacobian = g_model->J("flange");
    benchmark::DoNotOptimize(mass.data());
    benchmark::DoNotOptimize(gravity.data());
    benchmark::DoNotOptimize(coriolis.data());
    benchmark::DoNotOptimize(jacobian.data());
  });
}
BENCHMARK(Model_UpdateMgcJ);

void Kdl_UpdateMgcJ(benchmark::State& state) {
  const KDL::Chain chain = model_testing::kdlChainFromUrdf(uvo_impl::rbd::testing::arm7Urdf(), "flange");
  KDL::ChainFkSolverPos_recursive pose(chain);
  KDL::ChainJntToJacSolver jacobian_solver(chain);
  KDL::ChainDynParam dynamics(chain, KDL::Vector(0.0, 0.0, -9.81));
  KDL::JntArray q(kDof), qd(kDof), gravity(kDof), coriolis(kDof);
  KDL::JntSpaceInertiaMatrix mass(kDof);
  KDL::Jacobian jacobian(kDof);
  KDL::Frame flange;
  const States states;
  Run(state, [&](int i) {
    q.data = Eigen::Map<const Eigen::VectorXd>(states.positions[i].data(), kDof);
    qd.data = Eigen::Map<const Eigen::VectorXd>(states.velocities[i].data(), kDof);
    pose.JntToCart(q, flange);
    dynamics.JntToMass(q, mass);
    dynamics.JntToGravity(q, gravity);
    dynamics.JntToCoriolis(q, qd, coriolis);
    jacobian_solver.JntToJac(q, jacobian);
    benchmark::ClobberMemory();
  });
}
BENCHMARK(Kdl_UpdateMgcJ);

// The queries one at a time, on the last update.
template <typename Query>
void Model_Query(benchmark::State& state, Query query) {
  const States states;
  g_model->Update(states.positions[0], states.velocities[0]);
  Run(state, [&](int) { benchmark::DoNotOptimize(query(*g_model)); });
}
BENCHMARK_CAPTURE(Model_Query, Update, [](Model& model) {
  static const States states;
  model.Update(states.positions[1], states.velocities[1]);
  return 0;
});
BENCHMARK_CAPTURE(Model_Query, M, [](Model& model) { return model.M(); });
BENCHMARK_CAPTURE(Model_Query, g, [](Model& model) { return model.g(); });
BENCHMARK_CAPTURE(Model_Query, c, [](Model& model) { return model.c(); });
BENCHMARK_CAPTURE(Model_Query, C, [](Model& model) { return model.C(); });
BENCHMARK_CAPTURE(Model_Query, J_flange, [](Model& model) { return model.J("flange"); });
BENCHMARK_CAPTURE(Model_Query, dJ_flange, [](Model& model) { return model.dJ("flange"); });
BENCHMARK_CAPTURE(Model_Query, T_flange, [](Model& model) { return model.T("flange"); });

}  // namespace
}  // namespace zantic::uvo

int main(int argc, char** argv) {
  if (!zantic::test::OnlyLoopbackIsUp(argv[0])) {
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  zantic::test::ChildProcess sim(ZANTIC_UVO_SIM_PATH, {"--serial", zantic::uvo::kSerialNumber, "--interface",
                                                       "127.0.0.1", "--run-for-s", "3600"});
  zantic::uvo::Robot robot(zantic::uvo::kSerialNumber, {"127.0.0.1"}, false);
  zantic::uvo::Model model(robot, Eigen::Vector3d(0.0, 0.0, -9.81));
  zantic::uvo::g_model = &model;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
