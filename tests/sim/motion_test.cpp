// Joint motion and motion-command following of the simulated robot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "zantic/sim/joint_motion.hpp"
#include "zantic/sim/motion_following.hpp"
#include "zantic/sim/samples.hpp"
#include "zantic/sim/sim_options.hpp"

namespace zantic::sim {
namespace {

using namespace std::chrono_literals;

// With limits of ±1, Follow({0.5, 2.0}) followed by Step(0.5) puts joint 0 at 0.5 and clamps joint
// 1 at 1.0. Velocity is the distance moved over the step: 0.5 / 0.5 = 1 and 1.0 / 0.5 = 2.
TEST(SimJointMotionTest, FollowsSetPointsWithinLimitsAndMeasuresVelocity) {
  JointMotion joints({-1.0, -1.0}, {1.0, 1.0});
  // A new JointMotion starts every joint at zero; the number of limits sets the joint count.
  EXPECT_EQ(joints.positions(), (std::vector<double>{0.0, 0.0}));
  joints.Follow({0.5, 2.0});
  joints.Step(0.5);
  EXPECT_EQ(joints.positions(), (std::vector<double>{0.5, 1.0}));
  EXPECT_EQ(joints.velocities(), (std::vector<double>{1.0, 2.0}));
  joints.Step(0.5);
  // A set-point lasts one step; the next step without one gives zero velocity.
  EXPECT_EQ(joints.velocities(), (std::vector<double>{0.0, 0.0})) << "no new set-point: at rest";
  joints.Follow({0.1});
  EXPECT_EQ(joints.positions(), (std::vector<double>{0.5, 1.0})) << "a set-point of the wrong size is ignored";
}

// At 0.5 per second, one second covers half the distance to 1.0. Step(2.0) would overshoot to 1.5,
// but travel stops at the target and travelling() turns false.
TEST(SimJointMotionTest, TravelsAtTheGivenSpeedUntilArrival) {
  JointMotion joints({-2.0}, {2.0});
  joints.TravelTo({1.0}, {0.5});
  joints.Step(1.0);
  EXPECT_DOUBLE_EQ(joints.positions()[0], 0.5);
  EXPECT_TRUE(joints.travelling());
  joints.Step(2.0);
  EXPECT_DOUBLE_EQ(joints.positions()[0], 1.0);
  EXPECT_FALSE(joints.travelling());
  joints.TravelTo({-1.0}, {1.0});
  // Halt cancels the travel toward -1 before any step, so the joint stays at 1.0.
  joints.Halt();
  joints.Step(1.0);
  EXPECT_DOUBLE_EQ(joints.positions()[0], 1.0);
}

// Largest absolute joint velocity; the tests use it to tell whether the arm moves at all.
double FastestSpeed(const JointMotion& joints) {
  double fastest = 0.0;
  for (const double v : joints.velocities()) {
    fastest = std::max(fastest, std::abs(v));
  }
  return fastest;
}

// Coasting starts from 1 rad/s. Over 100 steps of 2 ms the speed never rises and is still above
// 0.017 at 0.2 s. After 250 steps in all (0.5 s) it is at or below 0.017.
TEST(SimJointMotionTest, CoastsToRestWithinAFewHundredMilliseconds) {
  JointMotion joints({-2.0, -2.0}, {2.0, 2.0});
  joints.TravelTo({1.5, -1.5}, {1.0, 1.0});
  joints.Step(0.002);
  joints.Coast();
  double previous = FastestSpeed(joints);
  EXPECT_NEAR(previous, 1.0, 1e-9);
  for (int step = 0; step < 100; ++step) {
    joints.Step(0.002);
    EXPECT_LE(FastestSpeed(joints), previous) << "slows down steadily";
    previous = FastestSpeed(joints);
  }
  EXPECT_GT(previous, 0.017) << "still moving after 0.2 s";
  for (int step = 0; step < 150; ++step) {
    joints.Step(0.002);
  }
  EXPECT_LE(FastestSpeed(joints), 0.017) << "at rest after 0.5 s";
}

// KeepMoving holds the fastest joint above 0.4 for 2000 steps of 2 ms (4 s). Switching it off
// brings every joint to exactly zero within one step.
TEST(SimJointMotionTest, KeepMovingNeverLetsTheArmRest) {
  JointMotion joints({-2.0, -2.0, -2.0}, {2.0, 2.0, 2.0});
  joints.KeepMoving(true);
  for (int step = 0; step < 2000; ++step) {
    joints.Step(0.002);
    ASSERT_GT(FastestSpeed(joints), 0.4) << step;
  }
  joints.KeepMoving(false);
  joints.Step(0.002);
  EXPECT_EQ(FastestSpeed(joints), 0.0);
}

// Pushed torques persist across steps; 1000 steps of 1 ms are taken as long enough to settle
// within 1e-3 of the terminal speed. The negative torque drives joint 1 below zero.
TEST(SimJointMotionTest, TorquesDriveDampedJoints) {
  JointMotion joints({-2.0, -2.0}, {2.0, 2.0});
  joints.Push({1.0, -1.0});
  for (int step = 0; step < 1000; ++step) {
    joints.Step(0.001);
  }
  // Terminal speed: torque over damping.
  EXPECT_NEAR(joints.velocities()[0], 1.0 / JointMotion::kTorqueDamping, 1e-3);
  EXPECT_LT(joints.positions()[1], 0.0);
  // A one-element torque list for two joints is ignored, so the earlier motion goes on.
  joints.Push({0.0});
  EXPECT_GT(joints.velocities()[0], 0.0) << "torques of the wrong size are ignored";
}

// Place puts the joint at 1.3, beyond the limit of 1.0. TravelTo still brings it back: 0.48 at
// 0.18 per second takes about 2.7 s, inside the 4000-step bound of 1 ms.
TEST(SimJointMotionTest, AJointPlacedOutsideItsLimitsTravelsBackInside) {
  JointMotion joints({-1.0}, {1.0});
  joints.Place({1.3});
  EXPECT_EQ(joints.positions()[0], 1.3);
  joints.TravelTo({0.82}, {0.18});
  for (int step = 0; step < 4000 && joints.travelling(); ++step) {
    joints.Step(0.001);
  }
  EXPECT_DOUBLE_EQ(joints.positions()[0], 0.82);

  // Coasting or torques never move it beyond a limit, nor pull it in at once.
  joints.Place({1.3});
  // While outside the limit, coasting does not move the joint and an outward torque of +5 is held
  // at 1.3. Only an inward torque of -5 moves it, and then gradually rather than jumping inside.
  joints.Coast();
  joints.Step(0.001);
  EXPECT_EQ(joints.positions()[0], 1.3);
  joints.Push({5.0});
  joints.Step(0.01);
  EXPECT_EQ(joints.positions()[0], 1.3);
  joints.Push({-5.0});
  joints.Step(0.01);
  EXPECT_LT(joints.positions()[0], 1.3);
}

// With a fault_clear_delay of 1500 ms, secondary status 14 still stands at 1400 ms and changes
// exactly at 1500 ms.
TEST(SimStateTest, AFaultClearsAfterTheConfiguredDelay) {
  SimOptions options;
  options.fault_clear_delay = 1500ms;
  const auto start = SimState::Clock::now();
  SimState state(CompleteOptions(options), start);
  state.status.secondary = 14;
  state.ClearFault(start);
  state.Step(start + 1400ms);
  EXPECT_EQ(state.status.secondary, 14);
  state.Step(start + 1500ms);
  EXPECT_EQ(state.status.secondary, kSecondaryStoppedExternalAuto);

  // EnterRecovery places the joints where given, 3.0 for joint 0, and switches primary status to
  // kPrimaryRecovery.
  state.EnterRecovery({3.0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(state.status.primary, kPrimaryRecovery);
  EXPECT_EQ(state.joints.positions()[0], 3.0);
}

// A joint command for `mode` with every list complete for 7 joints: the
// positions at `position`, the velocity limits at 1.
uvo_msgs::msg::MotionCommands JointCommand(std::int32_t mode, float position) {
  // Every joint list is filled with 7 entries so length checks pass; all lists are zero except
  // positions and max_vel.
  uvo_msgs::msg::MotionCommands command;
  command.mode(mode);
  auto& joint = command.joint_cmd();
  for (auto* list : {&joint.torques(), &joint.positions(), &joint.velocities(), &joint.accelerations(),
                     &joint.max_vel(), &joint.max_acc()}) {
    list->assign(7, 0.0F);
  }
  joint.positions().assign(7, position);
  joint.max_vel().assign(7, 1.0F);
  return command;
}

// Fixture holding one state built from default options.
class SimMotionFollowingTest : public testing::Test {
 protected:
  SimMotionFollowingTest() : state_(CompleteOptions(SimOptions{}), SimState::Clock::now()) {}

  SimState state_;
};

TEST_F(SimMotionFollowingTest, RealtimePositionModesTakeSetPointsAtOnce) {
  // The target depends on the mode, so each pass checks a new value. Joint 6 matches right after
  // the call, with no Step in between.
  for (const std::int16_t mode : {modes::kRtJointPosition, modes::kRtJointImpedance}) {
    state_.SwitchMode(mode);
    const float target = 0.1F * static_cast<float>(mode);
    EXPECT_TRUE(FollowMotionCommand(state_, JointCommand(mode, target))) << mode;
    EXPECT_FLOAT_EQ(static_cast<float>(state_.joints.positions()[6]), target) << mode;
  }
}

// A command whose mode differs from the current one is refused. So is a command with an empty
// torque list, even though its positions are complete. Neither moves any joint.
TEST_F(SimMotionFollowingTest, CommandsForAnotherModeOrWithShortListsAreIgnored) {
  state_.SwitchMode(modes::kRtJointPosition);
  EXPECT_FALSE(FollowMotionCommand(state_, JointCommand(modes::kRtJointImpedance, 0.4F)));
  auto short_torques = JointCommand(modes::kRtJointPosition, 0.4F);
  short_torques.joint_cmd().torques().clear();
  EXPECT_FALSE(FollowMotionCommand(state_, short_torques));
  EXPECT_EQ(state_.joints.positions(), std::vector<double>(7, 0.0));
}

// Target 1.0 with max_vel 1: at 500 ms joint 0 lies strictly between 0 and 1, so the approach is
// paced and not immediate.
TEST_F(SimMotionFollowingTest, NonRealtimeTargetsAreApproachedAtTheirSpeed) {
  const auto now = SimState::Clock::now();
  state_.SwitchMode(modes::kNrtJointPosition);
  ASSERT_TRUE(FollowMotionCommand(state_, JointCommand(modes::kNrtJointPosition, 1.0F)));
  state_.Step(now + 500ms);
  const double halfway = state_.joints.positions()[0];
  EXPECT_GT(halfway, 0.0);
  EXPECT_LT(halfway, 1.0);
  // A sample composed while the arm moves reports positive dtheta.
  const auto sample = ComposeBasicStreamData(state_, std::chrono::system_clock::now());
  EXPECT_GT(sample.joint_states().dtheta()[0], 0.0F) << "a moving arm reports motor velocities";
}

// recovery_blocked_joint = 0 keeps joint 0 at 3.0 during recovery. Joint 1 goes from -3.0 to the
// commanded 0.0 within 5 s.
TEST_F(SimMotionFollowingTest, ABlockedJointStaysOutsideDuringTheRecovery) {
  const auto now = SimState::Clock::now();
  state_.EnterRecovery({3.0, -3.0, 0, 0, 0, 0, 0});
  state_.recovery_blocked_joint = 0;
  state_.SwitchMode(modes::kAutoRecovery);
  ASSERT_TRUE(FollowMotionCommand(state_, JointCommand(modes::kAutoRecovery, 0.0F)));
  state_.Step(now + 5s);
  EXPECT_EQ(state_.joints.positions()[0], 3.0);
  EXPECT_EQ(state_.joints.positions()[1], 0.0) << "the other joints recover";
}

// In a Cartesian mode the commanded pose is copied into tcp_pose as it is.
TEST_F(SimMotionFollowingTest, CartesianModesMoveTheTcp) {
  state_.SwitchMode(modes::kRtCartesianMotionForce);
  uvo_msgs::msg::MotionCommands command = JointCommand(modes::kRtCartesianMotionForce, 0.0F);
  command.cartesian_cmd().pose() = {0.1F, 0.2F, 0.3F, 1.0F, 0.0F, 0.0F, 0.0F};
  ASSERT_TRUE(FollowMotionCommand(state_, command));
  EXPECT_EQ(state_.tcp_pose, command.cartesian_cmd().pose());
}

// With follow_motion_commands off, every mode switch still succeeds, but each command is refused.
// The torques of 1 and the Cartesian pose are set so that any mode would have something to follow.
// After a second of Step, neither joints nor tcp_pose have changed.
TEST(SimMotionIgnoringTest, ARobotThatDoesNotFollowTakesNoCommandOfAnyMode) {
  SimOptions options;
  options.follow_motion_commands = false;
  SimState state(CompleteOptions(options), SimState::Clock::now());
  const std::vector<double> start = state.joints.positions();
  for (const std::int16_t mode : {modes::kRtJointTorque, modes::kRtJointImpedance, modes::kNrtJointImpedance,
                                  modes::kRtJointPosition, modes::kNrtJointPosition, modes::kRtCartesianMotionForce,
                                  modes::kNrtCartesianMotionForce, modes::kNrtSuperPrimitive, modes::kAutoRecovery}) {
    ASSERT_TRUE(state.SwitchMode(mode)) << mode;
    uvo_msgs::msg::MotionCommands command = JointCommand(mode, 1.0F);
    command.joint_cmd().torques().assign(7, 1.0F);
    command.cartesian_cmd().pose() = {0.1F, 0.2F, 0.3F, 1.0F, 0.0F, 0.0F, 0.0F};
    EXPECT_FALSE(FollowMotionCommand(state, command)) << mode;
    state.Step(SimState::Clock::now() + 1s);
    EXPECT_EQ(state.joints.positions(), start) << mode;
    EXPECT_NE(state.tcp_pose, command.cartesian_cmd().pose()) << mode;
  }
}

// Two external axes beside the arm give 9 entries per joint list. The default robot information
// reports 7 arm joints, so 7 + 2 = 9.
TEST(SimSamplesTest, SamplesCarryTheStateOfTheRobot) {
  SimOptions options;
  options.external_axes = 2;
  SimState state(CompleteOptions(options), SimState::Clock::now());
  state.SwitchMode(modes::kNrtPlanExecution);
  state.busy_override = true;
  state.timeliness_failures = 42;
  // Out-of-range status values are copied into the sample unchanged.
  state.status.primary = -1;
  state.status.secondary = 65535;
  const auto now = SimState::Clock::now();

  const auto rt = ComposeRealtimeStates(state, now);
  EXPECT_TRUE(rt.control_states().busy());
  EXPECT_EQ(rt.control_states().mode(), modes::kNrtPlanExecution);
  EXPECT_EQ(rt.control_states().timeliness_failure_count(), 42);
  EXPECT_FLOAT_EQ(rt.gripper_data().width(), 0.1F);

  // A stamp 250 ms past a whole second splits into sec and nanosec = 250000000.
  const auto stamp = std::chrono::system_clock::time_point(std::chrono::seconds(1700000000) + 250ms);
  const auto basic = ComposeBasicStreamData(state, stamp);
  EXPECT_EQ(basic.status().primary_status(), -1);
  EXPECT_EQ(basic.status().secondary_status(), 65535);
  EXPECT_EQ(basic.joint_states().q().size(), 9U);
  EXPECT_EQ(basic.joint_states().temperature().size(), 9U);
  EXPECT_EQ(basic.timestamp().sec(), 1700000000);
  EXPECT_EQ(basic.timestamp().nanosec(), 250000000U);
  EXPECT_EQ(ComposeExtraStreamData(state).joint_targets().q_d().size(), 9U);
}

}  // namespace
}  // namespace zantic::sim
