#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "robot_connection.hpp"
#include "wait_until.hpp"
#include "zantic/sim/simulated_robot.hpp"
#include "zantic/uvo/robot.hpp"

namespace zantic::test {

/// One simulated robot and one quiet Robot connected to it, shared by the
/// tests of a suite (their construction is costly). Each test begins with an
/// empty activity log; after it the simulated robot is healthy, at rest and
/// idle in IDLE again, sending its states, with its faults, status words,
/// busy flag, tasks and global variables reset, and the next test starts once
/// the Robot has seen the reset. A suite that needs another robot calls `StartRobot` with its
/// options from its own `SetUpTestSuite`.
class SimRobotSuite : public testing::Test {
 protected:
  /// Builds the simulated robot of `options` and a quiet Robot connected to
  /// it, constructed again when the robot was not found in time.
  static void StartRobot(sim::SimOptions options = {}) {
    sim_ = std::make_unique<sim::SimulatedRobot>(std::move(options));
    robot_ = ConnectRobot(sim_->options().serial_number);
  }

  static void SetUpTestSuite() { StartRobot(); }

  static void TearDownTestSuite() {
    robot_.reset();
    sim_.reset();
  }

  void SetUp() override { sim_->log().Clear(); }

  void TearDown() override { Restore(); }

  /// What the end of each test does: the simulated robot healthy, at rest and
  /// idle in IDLE again, sending its states and stream data, with its faults,
  /// status words, busy flag, tasks, armed task fault and global variables
  /// reset; returns once the Robot has seen it. A test of several rows calls
  /// it between them.
  static void Restore() {
    sim_->faults(sim::Service::kUvo).Clear();
    sim_->faults(sim::Service::kQel).Clear();
    sim_->SetStatusWords(sim::StatusWords{});
    sim_->SetBusy(std::nullopt);
    sim_->PauseRealtimeStates(false);
    sim_->PauseStreams(false);
    sim_->WithState([](sim::SimState& state) {
      state.joints.KeepMoving(false);
      state.SwitchMode(sim::modes::kIdle);
      state.tasks.SetBreakpointMode(false);
      state.tasks.ReportReachedTarget(std::nullopt);
      state.task_fault = sim::TaskFault();
      state.global_variables = sim::GlobalVariables();
    });
    ASSERT_TRUE(WaitUntil([] { return robot_->mode() == uvo::Mode::IDLE && robot_->operational(); }));
  }

  /// Puts the simulated robot into control mode number `mode` and waits until
  /// the Robot reports it.
  static void EnterMode(std::int32_t mode) {
    sim_->WithState([mode](sim::SimState& state) { state.SwitchMode(mode); });
    ASSERT_TRUE(WaitUntil([mode] { return static_cast<std::int32_t>(robot_->mode()) == mode; })) << mode;
  }
  static void EnterMode(uvo::Mode mode) { EnterMode(static_cast<std::int32_t>(mode)); }

  /// Makes the robot not operational ("Not enabled") and waits until the
  /// Robot sees it.
  static void Disable() {
    sim::StatusWords disabled;
    disabled.primary = sim::kPrimaryCategory1Stop;
    SetStatus(disabled, [] { return robot_->operational_status() == uvo::OperationalStatus::NOT_ENABLED; });
  }

  /// Replaces the status words and waits until the Robot's derived status
  /// reflects them, as `reflected` tells.
  template <class Reflected>
  static void SetStatus(const sim::StatusWords& words, Reflected reflected) {
    sim_->SetStatusWords(words);
    ASSERT_TRUE(WaitUntil(reflected));
  }

  /// The fault plan of the robot service.
  static sim::FaultPlan& faults() { return sim_->faults(sim::Service::kUvo); }

  /// Requests of either service received so far.
  static std::uint64_t TotalRequests() { return sim_->log().Snapshot().total_requests; }

  /// The robot-service requests of command `cmd` received so far, oldest first.
  static std::vector<sim::RequestRecord> Requests(std::uint16_t cmd) {
    return sim_->log().Requests(sim::Service::kUvo, cmd);
  }

  /// The latest robot-service request of command `cmd`; a failure of the test
  /// and an empty record when there is none.
  static sim::RequestRecord LastRequest(std::uint16_t cmd) {
    const auto requests = Requests(cmd);
    EXPECT_FALSE(requests.empty()) << "no request " << cmd;
    return requests.empty() ? sim::RequestRecord{} : requests.back();
  }

  /// The command numbers of the robot-service requests received so far,
  /// oldest first.
  static std::vector<std::uint16_t> ReceivedCommands() {
    std::vector<std::uint16_t> commands;
    for (const sim::RequestRecord& request : sim_->log().Snapshot().requests) {
      if (request.service == sim::Service::kUvo) {
        commands.push_back(request.cmd_id);
      }
    }
    return commands;
  }

  /// Motion commands received so far.
  static std::uint64_t MotionCommandsReceived() {
    std::uint64_t total = 0;
    sim_->log().WaitFor(
        [&](const sim::Activity& activity) {
          total = activity.total_motion_commands;
          return true;
        },
        std::chrono::milliseconds(0));
    return total;
  }

  /// Waits until a motion command arrives after the first `received` ones
  /// and returns the newest.
  static std::optional<uvo_msgs::msg::MotionCommands> AwaitCommandAfter(std::uint64_t received) {
    std::optional<uvo_msgs::msg::MotionCommands> newest;
    sim_->log().WaitFor(
        [&](const sim::Activity& activity) {
          if (activity.total_motion_commands <= received || activity.motion_commands.empty()) {
            return false;
          }
          newest = activity.motion_commands.back();
          return true;
        },
        std::chrono::seconds(10));
    return newest;
  }

  /// Puts the simulated robot into control mode number `mode`, makes `call`
  /// and returns the motion command that arrived after it (a failure of the
  /// test and an empty command when none did).
  static uvo_msgs::msg::MotionCommands Sent(std::int32_t mode, const std::function<void()>& call) {
    EnterMode(mode);
    const std::uint64_t before = MotionCommandsReceived();
    call();
    const auto command = AwaitCommandAfter(before);
    EXPECT_TRUE(command.has_value());
    return command.value_or(uvo_msgs::msg::MotionCommands{});
  }

  static inline std::unique_ptr<sim::SimulatedRobot> sim_;
  static inline std::unique_ptr<uvo::Robot> robot_;
};

}  // namespace zantic::test
