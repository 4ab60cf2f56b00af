#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "client/uvo_client.hpp"
#include "zantic/sim/simulated_robot.hpp"

namespace zantic::uvo_impl::test {

/// Serial number of the simulated robot; its several '-' all become '_' in
/// the topic names.
inline const std::string kSerialNumber = "Varno4-SIM-0001";

/// A simulated robot and a connected client of it, on the loopback interface.
struct SimRig {
  explicit SimRig(bool verbose = false) : robot(Options()), client(std::make_shared<UVOClient>(Loopback(), verbose)) {
    client->connect(kSerialNumber, false);
  }

  static sim::SimOptions Options() {
    sim::SimOptions options;
    options.serial_number = kSerialNumber;
    return options;
  }

  static std::vector<std::string> Loopback() { return {"127.0.0.1"}; }

  sim::SimulatedRobot robot;
  std::shared_ptr<UVOClient> client;
};

/// Polls `condition` every 5 ms until it holds or `timeout` has passed;
/// returns whether it holds.
inline bool Eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds timeout = std::chrono::milliseconds(3000)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace zantic::uvo_impl::test
