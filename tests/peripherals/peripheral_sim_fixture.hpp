#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "message_of.hpp"
#include "wait_until.hpp"
#include "zantic/sim/simulated_robot.hpp"
#include "zantic/uvo/robot.hpp"

namespace zantic::uvo::test {

/// The loopback interface, the only one the tests use.
inline const std::vector<std::string> kLoopback{"127.0.0.1"};

/// A test suite that shares one simulated robot and one Robot connected to
/// it among its tests. After each test the robot's faults are cleared and it
/// is back in IDLE, as the Robot sees it; each test starts with an empty
/// activity log.
class PeripheralSimSuite : public testing::Test {
 protected:
  static void StartRobot(sim::SimOptions options) {
    sim_ = std::make_unique<sim::SimulatedRobot>(std::move(options));
    robot_ = std::make_unique<Robot>(sim_->options().serial_number, kLoopback, false);
  }
  static void TearDownTestSuite() {
    robot_.reset();
    sim_.reset();
  }
  void SetUp() override { sim_->log().Clear(); }
  void TearDown() override {
    sim_->faults(sim::Service::kUvo).Clear();
    sim_->faults(sim::Service::kQel).Clear();
    sim_->SetStatusWords(sim::StatusWords{});
    sim_->WithState([](sim::SimState& state) { state.SwitchMode(sim::modes::kIdle); });
    // The next test starts once the Robot has seen the reset, not only the
    // simulated robot.
    ASSERT_TRUE(zantic::test::WaitUntil([] { return robot_->operational() && robot_->mode() == Mode::IDLE; }));
  }

  /// Puts the simulated robot into control mode `mode` and waits until the
  /// Robot reports it.
  static void EnterMode(std::int16_t mode) {
    sim_->WithState([mode](sim::SimState& state) { state.SwitchMode(mode); });
    ASSERT_TRUE(zantic::test::WaitUntil([mode] { return static_cast<int>(robot_->mode()) == mode; }));
  }
  /// The command numbers of the robot-service requests received since the
  /// test began, oldest first.
  static std::vector<std::uint16_t> ReceivedCommands() {
    std::vector<std::uint16_t> commands;
    for (const sim::RequestRecord& request : sim_->log().Snapshot().requests) {
      if (request.service == sim::Service::kUvo) {
        commands.push_back(request.cmd_id);
      }
    }
    return commands;
  }
  /// The last robot-service request of command `cmd`.
  static sim::RequestRecord LastRequest(std::uint16_t cmd) {
    const auto requests = sim_->log().Requests(sim::Service::kUvo, cmd);
    EXPECT_FALSE(requests.empty()) << "no request " << cmd;
    return requests.empty() ? sim::RequestRecord{} : requests.back();
  }

  static inline std::unique_ptr<sim::SimulatedRobot> sim_;
  static inline std::unique_ptr<Robot> robot_;
};

}  // namespace zantic::uvo::test
