// Control modes of a Robot against the simulated robot: the requests that
// SwitchMode, Stop and RunAutoRecovery send, their checks and their waits.
#include <chrono>
#include <functional>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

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

TEST_F(ControlModes, SwitchModeGoesOnAfter700MsWhenTheArmKeepsMoving) {
  EnterMode(sim::modes::kRtJointPosition);
  sim_->WithState([](sim::SimState& state) { state.joints.KeepMoving(true); });
  ASSERT_TRUE(WaitUntil([] { return !robot_->stopped(); }));
  const std::size_t before = Requests(kSwitchModeCmd).size();

  robot_->SwitchMode(Mode::RT_JOINT_POSITION);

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

TEST_F(ControlModes, StopSwitchesToIdleButSendsNothingInAFault) {
  EnterMode(sim::modes::kNrtJointPosition);
  const std::size_t before = Requests(kSwitchModeCmd).size();
  robot_->Stop();
  EXPECT_EQ(ModesRequestedSince(before), std::vector<std::int32_t>{1});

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
    sim_->WithState([](sim::SimState& state) { state.reported_joints.reset(); });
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

TEST_F(AutoRecovery, RefusesStatesWithoutAPositionForEveryJoint) {
  EnterRecovery(0.3, 0.0);
  sim_->WithState([](sim::SimState& state) { state.reported_joints = 5; });
  ASSERT_TRUE(WaitUntil([] { return robot_->states().q.size() == 5; }));
  const std::size_t requests = sim_->log().Snapshot().total_requests;
  const std::uint64_t commands = MotionCommandsReceived();
  EXPECT_EQ(MessageOf<std::runtime_error>([] { robot_->RunAutoRecovery(); }),
            "[zantic::uvo::Robot::RunAutoRecovery] Joint positions or limits do not cover every joint of the robot");
  EXPECT_EQ(sim_->log().Snapshot().total_requests, requests);
  EXPECT_EQ(MotionCommandsReceived(), commands);
}

TEST_F(AutoRecovery, TheRestWaitEndsWhenTheRobotDisconnectsOrFails) {
  struct Row {
    const char* what;
    std::function<void()> spoil;
    std::string message;
  };
  const Row rows[] = {
      {"disconnect", [] { sim_->PauseRealtimeStates(true); },
       "[zantic::uvo::Robot::RunAutoRecovery] Robot disconnected during automatic recovery"},
      {"fault",
       [] {
         sim::StatusWords fault;
         fault.primary = sim::kPrimaryRecovery;
         fault.secondary = 14;
         sim_->SetStatusWords(fault);
       },
       "[zantic::uvo::Robot::RunAutoRecovery] Robot reported a fault during automatic recovery"},
  };
  for (const Row& row : rows) {
    EnterRecovery(0.3, 0.0);
    // An arm that never rests would keep the wait going for ever.
    sim_->WithState([](sim::SimState& state) { state.joints.KeepMoving(true); });
    const std::uint64_t commands = MotionCommandsReceived();
    auto recovery = std::async(std::launch::async, [] { robot_->RunAutoRecovery(); });
    ASSERT_TRUE(AwaitCommandAfter(commands).has_value()) << row.what;
    row.spoil();
    EXPECT_EQ(MessageOf<std::runtime_error>([&] { recovery.get(); }), row.message);
    sim_->PauseRealtimeStates(false);
    sim_->SetStatusWords(sim::StatusWords{});
    ASSERT_TRUE(WaitUntil([] { return robot_->connected() && !robot_->fault(); }));
  }
}

}  // namespace
}  // namespace zantic::uvo
