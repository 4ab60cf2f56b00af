#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zantic/sim/simulated_robot.hpp"
#include "zantic/uvo/robot.hpp"

namespace zantic::uvo::test {

/// A test suite that shares one simulated robot and one Robot connected to it
/// (construction is costly); the faults set by a test are cleared after it.
class PeripheralSuite : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    sim_ = std::make_unique<sim::SimulatedRobot>();
    robot_ = std::make_unique<Robot>(sim_->options().serial_number, Loopback(), false);
  }
  static void TearDownTestSuite() {
    robot_.reset();
    sim_.reset();
  }
  void TearDown() override { sim_->faults(sim::Service::kUvo).Clear(); }

  static std::vector<std::string> Loopback() { return {"127.0.0.1"}; }
  static sim::SimulatedRobot& sim() { return *sim_; }
  static const Robot& robot() { return *robot_; }
  static sim::FaultPlan& faults() { return sim_->faults(sim::Service::kUvo); }

  /// Every request the simulated robot received so far, of both services.
  static std::uint64_t TotalRequests() { return sim_->log().Snapshot().total_requests; }
  /// The robot-service requests of command `cmd` received so far, oldest first.
  static std::vector<sim::RequestRecord> Requests(std::uint16_t cmd) {
    return sim_->log().Requests(sim::Service::kUvo, cmd);
  }
  /// The latest robot-service request of command `cmd`.
  static sim::RequestRecord LastRequest(std::uint16_t cmd) {
    const auto requests = Requests(cmd);
    return requests.empty() ? sim::RequestRecord{} : requests.back();
  }

 private:
  static inline std::unique_ptr<sim::SimulatedRobot> sim_;
  static inline std::unique_ptr<Robot> robot_;
};

/// Runs `call` and expects it to throw `Error` with the message `what`.
template <typename Error, typename Call>
void ExpectThrowWithMessage(Call&& call, const std::string& what) {
  try {
    call();
    ADD_FAILURE() << "no exception; expected: " << what;
  } catch (const Error& error) {
    EXPECT_EQ(error.what(), what);
  }
}

}  // namespace zantic::uvo::test
