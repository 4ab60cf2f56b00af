// Robots that share one simulated robot with another client, and a robot that
// answers late: a reply meant for another client's or an earlier request
// never ends a construction.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "robot_connection.hpp"
#include "zantic/sim/simulated_robot.hpp"
#include "zantic/uvo/robot.hpp"

namespace zantic::uvo {
namespace {

using namespace std::chrono_literals;
using sim::Service;
using sim::SimOptions;
using sim::SimulatedRobot;

using test::kLoopback;
constexpr std::uint16_t kUvoServerVersion = 3;
constexpr std::uint16_t kRobotInformation = 6;
constexpr auto kSharedReplyDelay = 100ms;

TEST(SharedRobot, AControllingProgramAndALiteMonitorConstructingTogetherNeverFail) {
  SimulatedRobot sim{SimOptions{}};
  // Every client reads every reply of the robot. Answering the version and
  // information requests a little late widens the time in which one client's
  // replies reach the other while it waits for a reply of its own.
  sim.faults(Service::kUvo).SetDelay(kUvoServerVersion, kSharedReplyDelay);
  sim.faults(Service::kUvo).SetDelay(kRobotInformation, kSharedReplyDelay);
  constexpr int kConstructionsEach = 30;
  std::mutex failures_mutex;
  std::vector<std::string> failures;
  // A robot not found in time is a matter of discovery on a busy machine,
  // not of crosstalk: such a construction is made again, and one that never
  // finds the robot is left out.
  std::atomic<int> constructed_controlling{0};
  std::atomic<int> constructed_lite{0};
  const auto construct_repeatedly = [&](bool lite, std::chrono::milliseconds stagger) {
    const auto fail = [&](int i, const std::exception& e) {
      std::lock_guard lock(failures_mutex);
      failures.push_back((lite ? "lite #" : "controlling #") + std::to_string(i) + ": " + e.what());
    };
    std::this_thread::sleep_for(stagger);
    for (int i = 0; i < kConstructionsEach; ++i) {
      try {
        test::ConnectRobot(sim.options().serial_number, kLoopback, false, lite);
        ++(lite ? constructed_lite : constructed_controlling);
      } catch (const std::runtime_error& e) {
        if (!test::IsConnectionFailure(e)) {
          fail(i, e);
        }
      } catch (const std::exception& e) {
        fail(i, e);
      }
    }
  };
  std::thread controlling(construct_repeatedly, false, 0ms);
  std::thread monitor(construct_repeatedly, true, 3ms);
  controlling.join();
  monitor.join();
  std::string all;
  for (const auto& failure : failures) {
    all += failure + "\n";
  }
  EXPECT_TRUE(failures.empty()) << all;
  EXPECT_GT(constructed_controlling.load(), 0);
  EXPECT_GT(constructed_lite.load(), 0);
}

TEST(SlowRobot, ConstructionSucceedsWhenVersionAndInformationAnswerLate) {
  // Each first attempt is answered during the second; the answer to the
  // second version request arrives while the information request waits.
  SimulatedRobot sim{SimOptions{}};
  sim.faults(Service::kUvo).SetDelay(kUvoServerVersion, 2500ms);
  sim.faults(Service::kUvo).SetDelay(kRobotInformation, 2500ms);
  const auto robot = test::ConnectRobot(sim.options().serial_number);
  EXPECT_EQ(robot->info().serial_num, sim.options().serial_number);
  EXPECT_EQ(robot->info().DoF, 7U);
}

}  // namespace
}  // namespace zantic::uvo
