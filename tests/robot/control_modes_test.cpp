// Control modes of a Robot against the simulated robot: the requests that
// SwitchMode, Stop and RunAutoRecovery send, their checks and their waits.
#include <atomic>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <limits>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "ends_within.hpp"
#include "message_of.hpp"
#include "sim_robot_suite.hpp"

namespace zantic::uvo {
namespace {

using namespace std::chrono_literals;
using test::MessageOf;
using zantic::test::WaitUntil;

constexpr std::uint16_t kSwitchModeCmd = 7;

class ControlModes : public test::SimRobotSuite {
 protected:
  void TearDown() override {
    sim_->WithState([](sim::SimState& state) {
      state.mode_start_delay = 0ms;
      state.idle_switch_delay = 0ms;
    });
    SimRobotSuite::TearDown();
  }

  // The first motion command in control mode `mode` among those received after
  // the first `received` ones; empty when none arrives.
  static std::optional<uvo_msgs::msg::MotionCommands> FirstCommandInModeAfter(std::uint64_t received,
                                                                               std::int32_t mode) {
    std::optional<uvo_msgs::msg::MotionCommands> first;
    sim_->log().WaitFor(
        [&](const sim::Activity& activity) {
          const std::uint64_t fresh = activity.total_motion_commands - received;
          const auto kept = static_cast<std::uint64_t>(activity.motion_commands.size());
          for (auto it = activity.motion_commands.end() - static_cast<std::ptrdiff_t>(std::min(fresh, kept));
               it != activity.motion_commands.end(); ++it) {
            if (it->mode() == mode) {
              first = *it;
              return true;
            }
          }
          return false;
        },
        std::chrono::seconds(10));
    return first;
  }

  // The modes requested since `before` requests of command 7.
  static std::vector<std::int32_t> ModesRequestedSince(std::size_t before) {
    const auto requests = sim_->log().Requests(sim::Service::kUvo, kSwitchModeCmd);
    std::vector<std::int32_t> modes;
    for (std::size_t i = before; i < requests.size(); ++i) {
      modes.push_back(requests[i].ints.at(0));
    }
    return modes;
  }
};

TEST_F(ControlModes, SwitchModePassesThroughIdleUnlessItStartsThere) {
  struct Row {
    std::int16_t from;
    Mode to;
    std::vector<std::int32_t> requested;
  };
  const Row rows[] = {
      {sim::modes::kIdle, Mode::RT_JOINT_POSITION, {5}},
      {sim::modes::kRtJointPosition, Mode::RT_JOINT_POSITION, {1, 5}},
      {sim::modes::kNrtPlanExecution, Mode::IDLE, {1}},
      {sim::modes::kIdle, Mode::IDLE, {}},
      // The automatic-recovery mode counts as a known mode.
      {sim::modes::kAutoRecovery, Mode::NRT_SUPER_PRIMITIVE, {1, 11}},
  };
  for (const Row& row : rows) {
    EnterMode(row.from);
    const std::size_t before = Requests(kSwitchModeCmd).size();
    robot_->SwitchMode(row.to);
    EXPECT_EQ(ModesRequestedSince(before), row.requested) << "from " << row.from;
    EXPECT_EQ(sim_->mode(), static_cast<std::int16_t>(row.to)) << "from " << row.from;
    // The switch returns once the robot's states report the new mode, so a
    // command right after it sees that mode.
    EXPECT_EQ(robot_->mode(), row.to) << "from " << row.from;
    if (row.requested.size() == 2) {
      // The arm is at rest: the stop wait ends at its first look, long before
      // its 700 ms limit, as the times the robot received the requests show.
      const auto requests = Requests(kSwitchModeCmd);
      EXPECT_LT(requests[before + 1].received - requests[before].received, 700ms) << "from " << row.from;
    }
  }
}

// Streams the robot's current joint positions from a thread of its own, one
// call a millisecond, for as long as it lives; counts the calls refused for
// the mode (between two modes) and keeps any other refusal.
class BackgroundStream {
 public:
  explicit BackgroundStream(Robot& robot) : positions_(robot.states().q), thread_([this, &robot] { Run(robot); }) {}
  ~BackgroundStream() {
    running_ = false;
    thread_.join();
  }
  BackgroundStream(const BackgroundStream&) = delete;
  BackgroundStream& operator=(const BackgroundStream&) = delete;

  // Calls refused because the robot was in no streaming mode.
  int refused_for_mode() const { return refused_for_mode_; }
  // The first refusal for another reason; empty while there is none.
  std::string unexpected_refusal() const {
    const std::lock_guard lock(mutex_);
    return unexpected_refusal_;
  }

 private:
  void Run(Robot& robot) {
    const std::vector<double> zeros(positions_.size(), 0.0);
    while (running_) {
      try {
        robot.StreamJointPosition(positions_, zeros, zeros);
      } catch (const std::logic_error&) {
        ++refused_for_mode_;
      } catch (const std::exception& error) {
        const std::lock_guard lock(mutex_);
        if (unexpected_refusal_.empty()) {
          unexpected_refusal_ = error.what();
        }
      }
      std::this_thread::sleep_for(1ms);
    }
  }

  const std::vector<double> positions_;
  std::atomic<bool> running_{true};
  std::atomic<int> refused_for_mode_{0};
  mutable std::mutex mutex_;
  std::string unexpected_refusal_;
  std::thread thread_;
};

TEST_F(ControlModes, AStreamGoingOnThroughASwitchStartsTheNewModeAtCountOne) {
  // The robot starts each mode a while after its reply, as a controller does;
  // by then the count must have been reset.
  sim_->WithState([](sim::SimState& state) { state.mode_start_delay = 300ms; });
  robot_->SwitchMode(Mode::RT_JOINT_POSITION);
  BackgroundStream stream(*robot_);
  for (const Mode mode : {Mode::RT_JOINT_IMPEDANCE, Mode::RT_JOINT_POSITION, Mode::RT_JOINT_IMPEDANCE,
                          Mode::RT_JOINT_POSITION}) {
    const std::size_t requests = Requests(kSwitchModeCmd).size();
    const std::uint64_t before = MotionCommandsReceived();
    // The reply to the request for IDLE is held until the stream has been
    // refused in IDLE, so that no command of the old mode is still under way.
    faults().SetDelay(kSwitchModeCmd, 10s);
    auto switching = std::async(std::launch::async, [mode] { robot_->SwitchMode(mode); });
    ASSERT_TRUE(WaitUntil(
        [&] { return Requests(kSwitchModeCmd).size() == requests + 1 && robot_->mode() == Mode::IDLE; }));
    const int refused = stream.refused_for_mode();
    ASSERT_TRUE(WaitUntil([&] { return stream.refused_for_mode() > refused; }));
    faults().SetDelay(kSwitchModeCmd, 0ms);
    sim_->ReleaseDelayedReplies();
    switching.get();

    const auto first = FirstCommandInModeAfter(before, static_cast<std::int32_t>(mode));
    ASSERT_TRUE(first.has_value()) << static_cast<int>(mode);
    EXPECT_EQ(first->cmd_count(), 1) << static_cast<int>(mode);
  }
  EXPECT_EQ(stream.unexpected_refusal(), "");
}

TEST_F(ControlModes, SwitchModeGoesOnAfter700MsWhenTheArmKeepsMoving) {
  EnterMode(sim::modes::kRtJointPosition);
  sim_->WithState([](sim::SimState& state) { state.joints.KeepMoving(true); });
  ASSERT_TRUE(WaitUntil([] { return !robot_->stopped(); }));
  const std::size_t before = Requests(kSwitchModeCmd).size();

  // A switch still going after 10 s fails, and ends once the arm rests.
  zantic::test::EndsWithin(10s, [] { robot_->SwitchMode(Mode::RT_JOINT_POSITION); }, [] {
    sim_->WithState([](sim::SimState& state) { state.joints.KeepMoving(false); });
  });

  const auto requests = sim_->log().Requests(sim::Service::kUvo, kSwitchModeCmd);
  ASSERT_EQ(requests.size(), before + 2);
  EXPECT_EQ(requests[before].ints, std::vector<std::int32_t>{1});
  EXPECT_EQ(requests[before + 1].ints, std::vector<std::int32_t>{5});
  // The stop wait lasted its whole limit before the mode was requested.
  EXPECT_GE(requests[before + 1].received - requests[before].received, 700ms);
  EXPECT_FALSE(robot_->stopped());
}

TEST_F(ControlModes, SwitchModeRefusesBeforeSendingAnything) {
  const std::size_t before = Requests(kSwitchModeCmd).size();
  for (const Mode invalid : {Mode::UNKNOWN, static_cast<Mode>(12), static_cast<Mode>(-1)}) {
    EXPECT_EQ(MessageOf<std::invalid_argument>([invalid] { robot_->SwitchMode(invalid); }),
              "[zantic::uvo::Robot::SwitchMode] Invalid control mode input");
  }
  sim::StatusWords not_enabled;
  not_enabled.primary = sim::kPrimaryCategory1Stop;
  SetStatus(not_enabled, [] { return robot_->operational_status() == OperationalStatus::NOT_ENABLED; });
  // Unlike the motion commands, a logic error here.
  EXPECT_EQ(MessageOf<std::logic_error>([] { robot_->SwitchMode(Mode::RT_JOINT_POSITION); }),
            "[zantic::uvo::Robot::SwitchMode] Robot is not operational: Not enabled");
  EXPECT_EQ(Requests(kSwitchModeCmd).size(), before);
}

TEST_F(ControlModes, ALiteInstanceSwitchesWhateverTheStatus) {
  // A lite instance reads no stream data: its status stays "System booting".
  Robot lite(sim_->options().serial_number, {"127.0.0.1"}, false, true);
  ASSERT_TRUE(WaitUntil([&] { return lite.mode() == Mode::IDLE; }));
  EXPECT_EQ(lite.operational_status(), OperationalStatus::SYSTEM_BOOTING);
  const std::size_t before = Requests(kSwitchModeCmd).size();
  lite.SwitchMode(Mode::RT_JOINT_POSITION);
  EXPECT_EQ(ModesRequestedSince(before), std::vector<std::int32_t>{5});
}

TEST_F(ControlModes, FailedRequestsNameTheModeThatWasNotReached) {
  sim_->faults(sim::Service::kUvo).SetFailure(kSwitchModeCmd, true);
  EXPECT_EQ(MessageOf<std::runtime_error>([] { robot_->SwitchMode(Mode::RT_JOINT_TORQUE); }),
            "[zantic::uvo::Robot::SwitchMode] Failed to switch control mode to "
            "[RT_JOINT_TORQUE]");
  EnterMode(sim::modes::kRtJointTorque);
  EXPECT_EQ(MessageOf<std::runtime_error>([] { robot_->SwitchMode(Mode::RT_JOINT_TORQUE); }),
            "[zantic::uvo::Robot::SwitchMode] Failed to switch control mode to IDLE");
}

// Stop returns once the robot reports IDLE and the arm is at rest: an arm
// that slows down over a few hundred milliseconds shows the wait for rest, a
// robot that reports IDLE late the wait for the report.
TEST_F(ControlModes, StopReturnsInIdleWithTheArmAtRestButSendsNothingInAFault) {
  const struct {
    const char* name;
    bool moving;
    std::chrono::milliseconds idle_switch_delay;
  } rows[] = {{"moving arm", true, 0ms}, {"IDLE reported late", false, 300ms}};
  for (const auto& row : rows) {
    ASSERT_TRUE(WaitUntil([] { return robot_->stopped(); })) << row.name;
    EnterMode(sim::modes::kNrtJointPosition);
    if (row.moving) {
      const RobotInfo info = robot_->info();
      std::vector<double> target = robot_->states().q;
      for (std::size_t joint = 0; joint < target.size(); ++joint) {
        const double middle = 0.5 * (info.q_min[joint] + info.q_max[joint]);
        target[joint] += target[joint] < middle ? 1.0 : -1.0;
      }
      const std::vector<double> zeros(target.size(), 0.0);
      const std::vector<double> limits(target.size(), 0.2);
      robot_->SendJointPosition(target, zeros, limits, limits);
      ASSERT_TRUE(WaitUntil([] { return !robot_->stopped(); })) << row.name;
    }
    sim_->WithState([&](sim::SimState& state) { state.idle_switch_delay = row.idle_switch_delay; });
    const std::size_t before = Requests(kSwitchModeCmd).size();
    robot_->Stop();
    EXPECT_EQ(robot_->mode(), Mode::IDLE) << row.name;
    EXPECT_TRUE(robot_->stopped()) << row.name;
    EXPECT_EQ(ModesRequestedSince(before), std::vector<std::int32_t>{1}) << row.name;
    sim_->WithState([](sim::SimState& state) { state.idle_switch_delay = 0ms; });
  }

  EnterMode(sim::modes::kNrtJointPosition);
  sim::StatusWords fault;
  fault.secondary = 14;
  SetStatus(fault, [] { return robot_->fault(); });
  const std::size_t in_fault = Requests(kSwitchModeCmd).size();
  robot_->Stop();
  EXPECT_EQ(Requests(kSwitchModeCmd).size(), in_fault);
  EXPECT_EQ(sim_->mode(), sim::modes::kNrtJointPosition);
}

TEST(DawnreachControlModes, JointModesAreRefusedBeforeAnythingElse) {
  sim::SimOptions options;
  options.serial_number = "Dawnreach-SIM0005";
  options.arm_joints = 3;
  sim::SimulatedRobot dawnreach(options);
  Robot lite(options.serial_number, {"127.0.0.1"}, false, true);
  EXPECT_EQ(MessageOf<std::invalid_argument>([&] { lite.SwitchMode(Mode::NRT_JOINT_POSITION); }),
            "[zantic::uvo::Robot::SwitchMode] Control mode [NRT_JOINT_POSITION] is not yet supported on Dawnreach");
  EXPECT_EQ(MessageOf<std::invalid_argument>([&] { lite.SwitchMode(Mode::RT_JOINT_TORQUE); }),
            "[zantic::uvo::Robot::SwitchMode] Control mode [RT_JOINT_TORQUE] is not yet supported on Dawnreach");
  ASSERT_TRUE(WaitUntil([&] { return lite.mode() == Mode::IDLE; }));
  lite.SwitchMode(Mode::RT_CARTESIAN_MOTION_FORCE);
  EXPECT_EQ(dawnreach.mode(), sim::modes::kRtCartesianMotionForce);
}

class AutoRecovery : public ControlModes {
 protected:
  void TearDown() override {
    sim_->WithState([](sim::SimState& state) {
      state.reported_joints.reset();
      state.recovery_blocked_joint.reset();
    });
    sim_->PauseStreams(false);
    sim_->PauseRealtimeStates(false);
    ASSERT_TRUE(WaitUntil([] { return robot_->connected(); }));
    ControlModes::TearDown();
  }

  // Puts the robot in its recovery state with joint 0 `above` its upper
  // limit and joint 1 `below` its lower limit, the others in the middle.
  static std::vector<double> EnterRecovery(double above, double below) {
    const sim::SimOptions& options = sim_->options();
    std::vector<double> q(7, 0.0);
    q[0] = options.q_max[0] + above;
    q[1] = options.q_min[1] - below;
    sim_->WithState([q](sim::SimState& state) {
      state.joints.KeepMoving(false);
      state.EnterRecovery(q);
    });
    EXPECT_TRUE(WaitUntil([&] { return robot_->recovery() && robot_->states().q == RoundedToFloat(q); }));
    return q;
  }

  static std::vector<double> RoundedToFloat(const std::vector<double>& values) {
    std::vector<double> rounded;
    for (const double value : values) {
      rounded.push_back(static_cast<float>(value));
    }
    return rounded;
  }
};

TEST_F(AutoRecovery, SendsNothingOutsideTheRecoveryState) {
  const std::uint64_t commands = MotionCommandsReceived();
  const std::size_t requests = sim_->log().Snapshot().total_requests;
  robot_->RunAutoRecovery();
  EXPECT_EQ(sim_->log().Snapshot().total_requests, requests);
  EXPECT_EQ(MotionCommandsReceived(), commands);
}

TEST_F(AutoRecovery, BringsJointsBackInsideTheirLimitsAndWaitsForRest) {
  EnterRecovery(0.3, 0.25);
  const RobotInfo info = robot_->info();
  const std::vector<double> q = robot_->states().q;
  const std::size_t before = Requests(kSwitchModeCmd).size();
  const std::uint64_t commands = MotionCommandsReceived();

  robot_->RunAutoRecovery();

  EXPECT_EQ(ModesRequestedSince(before), std::vector<std::int32_t>{12});
  const auto command = AwaitCommandAfter(commands);
  ASSERT_TRUE(command.has_value());
  EXPECT_EQ(command->mode(), 12);
  const auto& joint = command->joint_cmd();
  ASSERT_EQ(joint.positions().size(), 7U);
  EXPECT_FLOAT_EQ(joint.positions()[0], static_cast<float>(info.q_max[0] - 0.18));
  EXPECT_FLOAT_EQ(joint.positions()[1], static_cast<float>(info.q_min[1] + 0.18));
  for (std::size_t i = 2; i < 7; ++i) {
    EXPECT_FLOAT_EQ(joint.positions()[i], static_cast<float>(q[i])) << "joint inside its limits stays";
  }
  EXPECT_EQ(joint.velocities(), std::vector<float>(7, 0.0F));
  EXPECT_EQ(joint.accelerations(), std::vector<float>(7, 0.0F));
  EXPECT_EQ(joint.max_vel(), std::vector<float>(7, 0.18F));
  EXPECT_EQ(joint.max_acc(), std::vector<float>(7, 0.5F));
  EXPECT_EQ(joint.torques(), std::vector<float>(7, 0.0F));
  // It returned once the arm had come to rest inside the limits.
  EXPECT_TRUE(robot_->stopped());
  const std::vector<double> rest = sim_->joint_positions();
  EXPECT_LE(rest[0], info.q_max[0]);
  EXPECT_GE(rest[1], info.q_min[1]);
}

// States that give no target the robot can be sent: refused before the mode
// request, nothing sent.
TEST_F(AutoRecovery, RefusesStatesWithoutAPositionForEveryJoint) {
  const struct {
    const char* what;
    std::function<void(sim::SimState&)> spoil;
    std::function<bool()> seen;
    const std::type_info& error;
    std::string message;
  } rows[] = {
      {"5 joints reported", [](sim::SimState& state) { state.reported_joints = 5; },
       [] { return robot_->states().q.size() == 5; }, typeid(std::runtime_error),
       "[zantic::uvo::Robot::RunAutoRecovery] Joint positions or limits do not cover every joint of the robot"},
      {"a position that is not a number",
       [](sim::SimState& state) {
         std::vector<double> q = state.joints.positions();
         q[3] = std::numeric_limits<double>::quiet_NaN();
         state.joints.Place(q);
       },
       [] { return std::isnan(robot_->states().q.at(3)); }, typeid(std::runtime_error),
       "[zantic::uvo::Robot::RunAutoRecovery] One or more robot joint positions received from server are not finite"},
      {"an infinite position",
       [](sim::SimState& state) {
         std::vector<double> q = state.joints.positions();
         q[0] = -std::numeric_limits<double>::infinity();
         state.joints.Place(q);
       },
       [] { return std::isinf(robot_->states().q.at(0)); }, typeid(std::runtime_error),
       "[zantic::uvo::Robot::RunAutoRecovery] One or more robot joint positions received from server are not finite"},
  };
  for (const auto& row : rows) {
    EnterRecovery(0.3, 0.0);
    sim_->WithState(row.spoil);
    ASSERT_TRUE(WaitUntil(row.seen)) << row.what;
    const std::size_t requests = sim_->log().Snapshot().total_requests;
    const std::uint64_t commands = MotionCommandsReceived();
    try {
      // Refused at once; a call that went on to wait for the recovery fails
      // after 10 s, and ends once the arm rests with every joint at 0.
      zantic::test::EndsWithin(10s, [] { robot_->RunAutoRecovery(); }, [] {
        sim_->WithState([](sim::SimState& state) { state.joints.Place(std::vector<double>(7, 0.0)); });
      });
      ADD_FAILURE() << row.what << ": accepted";
    } catch (const std::exception& error) {
      EXPECT_EQ(typeid(error), row.error) << row.what;
      EXPECT_EQ(std::string(error.what()), row.message);
    }
    EXPECT_EQ(sim_->log().Snapshot().total_requests, requests) << row.what;
    EXPECT_EQ(MotionCommandsReceived(), commands) << row.what;
    sim_->WithState([](sim::SimState& state) { state.reported_joints.reset(); });
  }
}

TEST_F(AutoRecovery, AJointLeftOutsideItsLimitsIsAnError) {
  EnterRecovery(0.3, 0.25);
  sim_->WithState([](sim::SimState& state) { state.recovery_blocked_joint = 0; });
  const std::uint64_t commands = MotionCommandsReceived();

  const auto start = std::chrono::steady_clock::now();
  // A wait still going after 30 s fails, and ends once the arm rests with
  // every joint at 0, inside its limits.
  EXPECT_EQ(MessageOf<std::runtime_error>([] {
              zantic::test::EndsWithin(30s, [] { robot_->RunAutoRecovery(); }, [] {
                sim_->WithState([](sim::SimState& state) { state.joints.Place(std::vector<double>(7, 0.0)); });
              });
            }),
            "[zantic::uvo::Robot::RunAutoRecovery] Joints are still outside their limits after automatic recovery");
  // An arm at rest outside its limits gets the whole time of the motion: 0.48
  // rad at 0.18 rad/s, 0.36 s to speed up and slow down, and 3 s more.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 6000ms);
  ASSERT_TRUE(AwaitCommandAfter(commands).has_value());
  // It looked once the arm had come to rest: the free joint is back inside.
  EXPECT_TRUE(robot_->stopped());
  EXPECT_GE(sim_->joint_positions()[1], robot_->info().q_min[1]);
  EXPECT_GT(sim_->joint_positions()[0], robot_->info().q_max[0]);
}

TEST_F(AutoRecovery, TheRestWaitEndsWhenTheRobotDisconnectsFailsOrFallsSilent) {
  struct Row {
    const char* what;
    // Whether the arm never rests; otherwise it comes to rest inside.
    bool keep_moving;
    std::function<void()> spoil;
    std::string message;
    // What the wait lasts at least.
    std::chrono::milliseconds at_least;
  };
  const Row rows[] = {
      // The real-time states keep the connection; only the stream data, which
      // tell whether the arm moves, stop with a moving arm in the last sample.
      // The wait lasts the motion: 0.48 rad at 0.18 rad/s, 0.36 s to speed up
      // and slow down, and 3 s more.
      {"stream data stalled", false,
       [] {
         ASSERT_TRUE(WaitUntil([] { return !robot_->stopped(); }));
         sim_->PauseStreams(true);
       },
       "[zantic::uvo::Robot::RunAutoRecovery] Robot did not come to rest in time during automatic recovery", 6000ms},
      {"arm never rests", true, [] {},
       "[zantic::uvo::Robot::RunAutoRecovery] Robot did not come to rest in time during automatic recovery", 6000ms},
      {"disconnect", true, [] { sim_->PauseRealtimeStates(true); },
       "[zantic::uvo::Robot::RunAutoRecovery] Robot disconnected during automatic recovery", 0ms},
      {"fault", true,
       [] {
         sim::StatusWords fault;
         fault.primary = sim::kPrimaryRecovery;
         fault.secondary = 14;
         sim_->SetStatusWords(fault);
       },
       "[zantic::uvo::Robot::RunAutoRecovery] Robot reported a fault during automatic recovery", 0ms},
  };
  // Undoes what the rows spoil and lets the arm come to rest, which also
  // ends a wait that is still going.
  const auto undo = [] {
    sim_->PauseStreams(false);
    sim_->PauseRealtimeStates(false);
    sim_->SetStatusWords(sim::StatusWords{});
    sim_->WithState([](sim::SimState& state) { state.joints.KeepMoving(false); });
  };
  for (const Row& row : rows) {
    EnterRecovery(0.3, 0.0);
    sim_->WithState([&](sim::SimState& state) { state.joints.KeepMoving(row.keep_moving); });
    const std::uint64_t commands = MotionCommandsReceived();
    const auto start = std::chrono::steady_clock::now();
    auto recovery = std::async(std::launch::async, [] { robot_->RunAutoRecovery(); });
    ASSERT_TRUE(AwaitCommandAfter(commands).has_value()) << row.what;
    row.spoil();
    // No row waits much longer than the 6.4 s of its motion.
    const std::string message =
        MessageOf<std::runtime_error>([&] { zantic::test::AwaitWithin(std::move(recovery), 30s, undo); });
    const auto waited = std::chrono::steady_clock::now() - start;
    undo();
    EXPECT_EQ(message, row.message) << row.what;
    EXPECT_GE(waited, row.at_least) << row.what;
    ASSERT_TRUE(WaitUntil([] { return robot_->connected() && !robot_->fault(); }));
  }
}

}  // namespace
}  // namespace zantic::uvo
