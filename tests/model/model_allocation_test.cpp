// What the public Model's local queries allocate: nothing beyond the matrix
// or vector each returns, however often they run. Every heap allocation of
// the program's own code is counted (operator new and Eigen's malloc alike).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "malloc_counter.hpp"
#include "robot_connection.hpp"
#include "zantic/sim/simulated_robot.hpp"
#include "zantic/uvo/model.hpp"
#include "zantic/uvo/robot.hpp"

namespace zantic::uvo {
namespace {

TEST(ModelAllocations, EachQueryAllocatesOnlyItsResult) {
  sim::SimulatedRobot sim;
  const auto robot = test::ConnectRobot(sim.options().serial_number);
  sim.WithState([](sim::SimState& state) {
    state.tools.Add(sim::SimTool{"Gripper", 1.0F, {0.0F, 0.0F, 0.05F}, {0.01F, 0.01F, 0.01F, 0, 0, 0},
                                 {0.0F, 0.0F, 0.1F, 1.0F, 0.0F, 0.0F, 0.0F}});
    state.tools.Switch("Gripper");
  });
  Model model(*robot, Eigen::Vector3d(0.0, 0.0, -9.81));
  const std::vector<double> positions{0.1, -0.4, 0.3, -1.2, 0.5, 0.9, -0.2};
  const std::vector<double> velocities{0.3, 0.2, -0.1, 0.4, -0.5, 0.6, 0.1};
  const std::string tool = "tool";
  struct Query {
    const char* name;
    std::function<void()> run;
    std::uint64_t allocations;
  };
  const std::vector<Query> queries{
      {"Update", [&] { model.Update(positions, velocities); }, 0},
      {"J", [&] { model.J(tool); }, 1},
      {"dJ", [&] { model.dJ(tool); }, 1},
      {"T", [&] { model.T(tool); }, 0},
      {"M", [&] { model.M(); }, 1},
      {"C", [&] { model.C(); }, 1},
      {"g", [&] { model.g(); }, 1},
      {"c", [&] { model.c(); }, 1},
  };
  for (int round = 0; round < 2; ++round) {
    for (const Query& query : queries) {
      const test::MallocCounter counter;
      for (int i = 0; i < 10; ++i) {
        query.run();
      }
      EXPECT_EQ(counter.Count(), 10 * query.allocations) << query.name;
    }
  }
}

}  // namespace
}  // namespace zantic::uvo
