#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "wait_until.hpp"
#include "zantic/sim/simulated_robot.hpp"
#include "zantic/uvo/robot.hpp"

namespace zantic::uvo::test {

/// Expects `call` to throw exactly an `Error` (not a type derived from it)
/// whose message is `message`.
template <class Error>
void ExpectThrowsWith(const std::function<void()>& call, const std::string& message) {
  try {
    call();
    ADD_FAILURE() << "nothing thrown, expected " << message;
  } catch (const std::exception& error) {
    EXPECT_EQ(typeid(error), typeid(Error)) << error.what();
    EXPECT_EQ(std::string(error.what()), message);
  }
}

/// A suite sharing one simulated robot and one connected Robot of it (their
/// construction is costly). After each test the robot is healthy, at rest in
/// IDLE again and its faults cleared.
class RobotRig : public testing::Test {
 protected:
  /// Builds the robot of `options` and a quiet Robot connected to it.
  static void StartRig(sim::SimOptions options = {}) {
    sim_ = std::make_unique<sim::SimulatedRobot>(std::move(options));
    robot_ = std::make_unique<Robot>(sim_->options().serial_number, std::vector<std::string>{"127.0.0.1"}, false);
  }
  static void SetUpTestSuite() { StartRig(); }
  static void TearDownTestSuite() {
    robot_.reset();
    sim_.reset();
  }

  void TearDown() override {
    sim_->faults(sim::Service::kUvo).Clear();
    sim_->SetStatusWords(sim::StatusWords{});
    sim_->WithState([](sim::SimState& state) {
      state.joints.KeepMoving(false);
      state.SwitchMode(sim::modes::kIdle);
    });
    ASSERT_TRUE(zantic::test::WaitUntil([] { return robot_->mode() == Mode::IDLE && robot_->operational(); }));
  }

  /// Puts the simulated robot in `mode` and waits until the Robot sees it.
  static void PutInMode(std::int16_t mode) {
    sim_->WithState([mode](sim::SimState& state) { state.SwitchMode(mode); });
    ASSERT_TRUE(zantic::test::WaitUntil([mode] { return static_cast<int>(robot_->mode()) == mode; })) << mode;
  }

  /// Replaces the status words and waits until the Robot's derived status
  /// reflects them, as `reflected` tells.
  template <class Reflected>
  static void SetStatus(const sim::StatusWords& words, Reflected reflected) {
    sim_->SetStatusWords(words);
    ASSERT_TRUE(zantic::test::WaitUntil(reflected));
  }

  /// Uvo requests with command number `cmd` that the robot received so far.
  static std::size_t Requests(std::uint16_t cmd) { return sim_->log().CountRequests(sim::Service::kUvo, cmd); }
  /// The last uvo request with command number `cmd`.
  static std::optional<sim::RequestRecord> LastRequest(std::uint16_t cmd) {
    const auto requests = sim_->log().Requests(sim::Service::kUvo, cmd);
    return requests.empty() ? std::nullopt : std::optional(requests.back());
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

  static inline std::unique_ptr<sim::SimulatedRobot> sim_;
  static inline std::unique_ptr<Robot> robot_;
};

}  // namespace zantic::uvo::test
