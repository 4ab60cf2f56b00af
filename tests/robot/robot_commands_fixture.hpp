#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "wait_until.hpp"
#include "zantic/sim/simulated_robot.hpp"
#include "zantic/uvo/robot.hpp"

namespace zantic::uvo::test {

/// One simulated robot and one Robot connected to it, shared by a suite of
/// command tests. After each test the robot is healthy and in IDLE again,
/// with its faults, tasks and global variables reset; each test begins with
/// an empty activity log.
class RobotCommandsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    sim_ = std::make_unique<sim::SimulatedRobot>();
    robot_ = std::make_unique<Robot>(sim_->options().serial_number, std::vector<std::string>{"127.0.0.1"}, false);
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
    sim_->WithState([](sim::SimState& state) {
      state.SwitchMode(sim::modes::kIdle);
      state.tasks.SetBreakpointMode(false);
      state.global_variables = sim::GlobalVariables();
    });
    EXPECT_TRUE(zantic::test::WaitUntil([] { return robot_->mode() == Mode::IDLE && robot_->operational(); }));
  }

  /// Puts the simulated robot into `mode` and waits until the Robot sees it.
  static void EnterMode(Mode mode) {
    sim_->WithState([mode](sim::SimState& state) { state.SwitchMode(static_cast<std::int32_t>(mode)); });
    ASSERT_TRUE(zantic::test::WaitUntil([mode] { return robot_->mode() == mode; }));
  }

  /// Makes the robot not operational ("Not enabled") and waits until the
  /// Robot sees it.
  static void Disable() {
    sim::StatusWords disabled;
    disabled.primary = sim::kPrimaryCategory1Stop;
    sim_->SetStatusWords(disabled);
    ASSERT_TRUE(zantic::test::WaitUntil([] { return robot_->operational_status() == OperationalStatus::NOT_ENABLED; }));
  }

  /// Requests of either service received so far.
  static std::uint64_t RequestsSoFar() { return sim_->log().Snapshot().total_requests; }

  /// Requests of the robot service with command `cmd` received so far.
  static std::vector<sim::RequestRecord> Requests(std::uint16_t cmd) { return sim_->log().Requests(sim::Service::kUvo, cmd); }

  static std::unique_ptr<sim::SimulatedRobot> sim_;
  static std::unique_ptr<Robot> robot_;
};

inline std::unique_ptr<sim::SimulatedRobot> RobotCommandsTest::sim_;
inline std::unique_ptr<Robot> RobotCommandsTest::robot_;

/// Matches a call that throws `Exception` with exactly `message`.
template <typename Exception>
auto ThrowsWith(const std::string& message) {
  return testing::ThrowsMessage<Exception>(testing::StrEq(message));
}

}  // namespace zantic::uvo::test
