#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "wait_until.hpp"
#include "zantic/sim/simulated_robot.hpp"
#include "zantic/uvo/robot.hpp"

namespace zantic::test {

/// One simulated robot and one Robot connected to it, shared by the tests of
/// a suite (construction is costly). After each test the simulated robot is
/// healthy, idle and in IDLE again, with its faults, busy flag, tasks and
/// global variables reset; each test begins with an empty activity log.
class SimRobotSuite : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    sim_ = std::make_unique<sim::SimulatedRobot>();
    robot_ = std::make_unique<uvo::Robot>(sim_->options().serial_number, std::vector<std::string>{"127.0.0.1"}, false);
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
    sim_->SetBusy(std::nullopt);
    sim_->WithState([](sim::SimState& state) {
      state.SwitchMode(sim::modes::kIdle);
      state.tasks.SetBreakpointMode(false);
      state.global_variables = sim::GlobalVariables();
    });
    EXPECT_TRUE(WaitUntil([] { return robot_->mode() == uvo::Mode::IDLE && robot_->operational(); }));
  }

  /// Puts the simulated robot into `mode` and waits until the Robot sees it.
  static void EnterMode(uvo::Mode mode) {
    sim_->WithState([mode](sim::SimState& state) { state.SwitchMode(static_cast<std::int32_t>(mode)); });
    ASSERT_TRUE(WaitUntil([mode] { return robot_->mode() == mode; }));
  }

  /// Makes the robot not operational ("Not enabled") and waits until the
  /// Robot sees it.
  static void Disable() {
    sim::StatusWords disabled;
    disabled.primary = sim::kPrimaryCategory1Stop;
    sim_->SetStatusWords(disabled);
    ASSERT_TRUE(WaitUntil([] { return robot_->operational_status() == uvo::OperationalStatus::NOT_ENABLED; }));
  }

  /// Requests of either service received so far.
  static std::uint64_t RequestsSoFar() { return sim_->log().Snapshot().total_requests; }

  /// Requests of the robot service with command `cmd` received so far.
  static std::vector<sim::RequestRecord> Requests(std::uint16_t cmd) {
    return sim_->log().Requests(sim::Service::kUvo, cmd);
  }

  static std::unique_ptr<sim::SimulatedRobot> sim_;
  static std::unique_ptr<uvo::Robot> robot_;
};

inline std::unique_ptr<sim::SimulatedRobot> SimRobotSuite::sim_;
inline std::unique_ptr<uvo::Robot> SimRobotSuite::robot_;

/// Matches a call that throws `Exception` with exactly `message`.
template <typename Exception>
auto ThrowsWith(const std::string& message) {
  return testing::ThrowsMessage<Exception>(testing::StrEq(message));
}

}  // namespace zantic::test
