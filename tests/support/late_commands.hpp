#pragma once

#include <chrono>
#include <cstdint>
#include <stop_token>
#include <thread>

#include "zantic/sim/simulated_robot.hpp"

namespace zantic::test {

/// Adds `per_tick` late commands to the robot's count every 100 ms until
/// `stop` is requested: a steady share of late commands per second, which
/// keeps a timeliness flag up for as long as it runs, however late a client
/// looks.
inline void AddLateCommandsSteadily(sim::SimulatedRobot& robot, std::int64_t per_tick, std::stop_token stop) {
  while (!stop.stop_requested()) {
    robot.AddTimelinessFailures(per_tick);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

}  // namespace zantic::test
