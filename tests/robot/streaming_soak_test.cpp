// Ten seconds of joint positions streamed at 1 kHz from a Scheduler task (a
// plain periodic loop where the process may not use real-time priority),
// with the loop of the examples:
// the stream reaches the simulated robot, which receives every count that
// arrives once and in order; the writer refuses none. Commands travel best
// effort, and how many are lost depends on how busy the machine is: the
// test prints the figure, which bench/robot/motion_streaming_bench measures,
// and fails only on a loss that no working path comes near.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/logger.hpp"
#include "common.hpp"
#include "sim_robot_suite.hpp"

namespace zantic::uvo {
namespace {

constexpr int kCommands = 10000;
// Even a starved machine has lost a few per cent; a path that loses half of
// what it sends is broken.
constexpr int kMostLost = kCommands / 2;

class StreamingSoak : public test::SimRobotSuite {
 protected:
  static void SetUpTestSuite() {
    sim::SimOptions options;
    options.log_capacity = 2 * kCommands;
    StartRobot(options);
  }
};

TEST_F(StreamingSoak, EveryCountArrivesOnceAndInOrder) {
  const std::vector<double> start = robot_->states().q;
  ASSERT_EQ(start.size(), 7U);
  std::vector<double> positions = start;
  const std::vector<double> zeros(7, 0.0);
  const std::uint64_t received_before = MotionCommandsReceived();
  const std::size_t history_before = base::Logger::instance().history().size();

  int sent = 0;
  int failures = 0;
  examples::MillisecondLoop loop([&] {
    if (sent == kCommands) {
      return false;
    }
    positions[0] = start[0] + 0.05 * std::sin(2.0 * 3.14159265358979 * 0.5 * sent / 1000.0);
    try {
      robot_->StreamJointPosition(positions, zeros, zeros);
    } catch (const std::exception&) {
      ++failures;
    }
    ++sent;
    return true;
  });
  robot_->SwitchMode(Mode::RT_JOINT_POSITION);
  loop.Run();
  ASSERT_EQ(failures, 0);

  // Let the last commands arrive.
  sim_->log().WaitFor(
      [&](const sim::Activity& activity) { return activity.total_motion_commands >= received_before + kCommands; },
      std::chrono::seconds(5));
  const std::vector<uvo_msgs::msg::MotionCommands> commands = sim_->log().motion_commands();
  std::vector<std::int64_t> counts;
  for (const auto& command : commands) {
    if (command.mode() == 5) {
      counts.push_back(command.cmd_count());
    }
  }
  ASSERT_FALSE(counts.empty());
  for (std::size_t i = 1; i < counts.size(); ++i) {
    ASSERT_GT(counts[i], counts[i - 1]) << "count " << counts[i] << " after " << counts[i - 1];
  }
  EXPECT_GE(counts.front(), 1);
  EXPECT_LE(counts.back(), kCommands);
  const auto lost = static_cast<std::size_t>(kCommands) - counts.size();
  const std::string source = loop.real_time() ? "Scheduler task" : "plain loop (" + loop.refusal() + ")";
  std::printf("%s: %d commands sent, %zu received, %zu never arrived\n", source.c_str(), kCommands, counts.size(),
              lost);
  EXPECT_LE(lost, static_cast<std::size_t>(kMostLost));

  const auto history = base::Logger::instance().history();
  for (std::size_t i = history_before; i < history.size(); ++i) {
    EXPECT_NE(history[i].message, "[zantic::uvo::Robot] Failed to publish motion commands message");
  }
}

}  // namespace
}  // namespace zantic::uvo
