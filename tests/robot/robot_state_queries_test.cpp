// State queries of one connected Robot against the simulated robot, which
// the tests steer. Construction is costly, so the suite shares one Robot.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "sim_robot_suite.hpp"

namespace zantic::uvo {
namespace {

using test::WaitUntil;

// Every test here shares robot_ and sim_ through SimRobotSuite, so a test may change mode, status
// words, busy flag, inputs or the timeliness limit only because TearDown below brings each of them
// back before the next test.
class RobotStateQueries : public test::SimRobotSuite {
 protected:
  // Puts the simulated robot back at rest and waits until the client has
  // seen all of it, so that the next test starts from there whatever ran
  // before.
  void TearDown() override {
    // The base teardown runs first so that the simulated robot is already reset when the
    // client-side limit is restored and the client's view is awaited.
    SimRobotSuite::TearDown();
    // Restored to 2.0 because TimelinessFailureLimitReachesTheMonitor sets 0 and the range test's
    // last accepted value is 100.0; without this a later test would inherit either limit.
    robot_->SetTimelinessFailureLimit(2.0);
    // Waits on every value a test in this suite can change: mode, busy flag, the status derived
    // from the words, and the digital inputs, which the first row of the status test sets at index
    // 3.
    EXPECT_TRUE(WaitUntil([] {
      return robot_->mode() == Mode::IDLE && !robot_->busy() &&
             robot_->operational_status() == OperationalStatus::READY &&
             robot_->digital_inputs() == std::array<bool, 18>{};
    })) << "the client never saw the robot at rest";
  }
};

// The exact serial number and the literal nominal stiffnesses below hold only for the robot that
// SimRobotSuite starts by default; the version and limits are read back from the sim's own options
// instead.
TEST_F(RobotStateQueries, DescribeTheConnectedRobot) {
  EXPECT_TRUE(robot_->connected());
  EXPECT_FALSE(robot_->lite());
  const RobotInfo info = robot_->info();
  EXPECT_EQ(info.serial_num, "Varno4-SIM0001");
  EXPECT_EQ(info.model_name, "Varno4");
  EXPECT_EQ(info.software_ver, sim_->options().software_version);
  EXPECT_EQ(info.DoF, 7U);
  // Compared as whole vectors, so the order and the count of 7 entries both matter.
  EXPECT_EQ(info.K_q_nom, (std::vector<double>{6000, 6000, 4200, 4200, 1500, 1500, 1500}));
  ASSERT_EQ(info.q_min.size(), 7U);
  // Only one entry of each limit is sampled; EXPECT_FLOAT_EQ allows for the values passing through
  // 32-bit floats on the way.
  EXPECT_FLOAT_EQ(info.q_min[6], sim_->options().q_min[6]);
  EXPECT_FLOAT_EQ(info.dq_max[0], sim_->options().dq_max[0]);
}

TEST_F(RobotStateQueries, ReadTheStreamedStatesOfTheResting) {
  // States arrive by streaming, so a read right after connecting can still have an empty q; the
  // test first waits for a full 7-joint sample.
  ASSERT_TRUE(WaitUntil([] { return robot_->states().q.size() == 7; }));
  const RobotStates states = robot_->states();
  const std::vector<double> expected = sim_->joint_positions();
  ASSERT_EQ(expected.size(), 7U);
  for (std::size_t joint = 0; joint < expected.size(); ++joint) {
    // A tolerance of 1e-6 per joint, with the joint index printed on failure.
    EXPECT_NEAR(states.q[joint], expected[joint], 1e-6) << joint;
  }
  EXPECT_TRUE(robot_->stopped());
  EXPECT_EQ(robot_->actions().q_d.size(), 7U);
  EXPECT_EQ(robot_->operational_status(), OperationalStatus::READY);
  EXPECT_TRUE(robot_->operational());
}

// The seven values the Robot derives from the streamed status words, gathered so that one
// comparison inside WaitUntil can check a whole row at once.
struct DerivedStates {
  OperationalStatus status;
  bool operational;
  bool fault;
  bool reduced;
  bool recovery;
  bool estop_released;
  bool enabling_button_pressed;
};

// Each accessor is read once; since the stream keeps updating, one call can mix two samples, and
// WaitUntil simply reads again until all seven match.
DerivedStates ReadDerivedStates(const Robot& robot) {
  return {robot.operational_status(), robot.operational(),    robot.fault(),
          robot.reduced(),            robot.recovery(),       robot.estop_released(),
          robot.enabling_button_pressed()};
}

// Field-by-field equality used by the status test's wait; it compares every member of
// DerivedStates.
bool operator==(const DerivedStates& a, const DerivedStates& b) {
  return a.status == b.status && a.operational == b.operational && a.fault == b.fault && a.reduced == b.reduced &&
         a.recovery == b.recovery && a.estop_released == b.estop_released &&
         a.enabling_button_pressed == b.enabling_button_pressed;
}

// Each row replaces all status words, then waits until all seven derived values match together,
// not one at a time.
TEST_F(RobotStateQueries, DeriveTheStatusFromTheStreamedStatusWords) {
  struct Row {
    sim::StatusWords words;
    DerivedStates expected;
  };
  sim::StatusWords estop_and_fault;
  estop_and_fault.primary = 72;
  estop_and_fault.secondary = 14;
  estop_and_fault.flags[5] = true;
  estop_and_fault.flags[7] = true;
  estop_and_fault.digital_inputs[3] = true;
  sim::StatusWords reduced;
  reduced.primary = 10;
  reduced.secondary = 16;
  // Expected fields follow DerivedStates' order: the first row is a fault with the E-stop not
  // released and the enabling button pressed, the second an operational reduced state with the
  // E-stop released.
  const Row rows[] = {
      {estop_and_fault, {OperationalStatus::ESTOP_NOT_RELEASED, false, true, false, false, false, true}},
      {reduced, {OperationalStatus::IN_REDUCED_STATE, true, false, true, false, true, false}},
  };
  for (const Row& row : rows) {
    sim_->SetStatusWords(row.words);
    EXPECT_TRUE(WaitUntil([&] { return ReadDerivedStates(*robot_) == row.expected; }))
        << "primary " << row.words.primary << ": status " << static_cast<int>(robot_->operational_status());
    // Inputs pass through unchanged, so row one leaves input 3 set until TearDown's wait for an
    // all-false array.
    EXPECT_EQ(robot_->digital_inputs(), row.words.digital_inputs);
  }
}

TEST_F(RobotStateQueries, ReportTheRealTimeModeAndBusyFlag) {
  sim_->WithState([](sim::SimState& state) { state.SwitchMode(sim::modes::kNrtPlanExecution); });
  // Each mode change is awaited before the next, so the later check cannot pass on a stale mode.
  EXPECT_TRUE(WaitUntil([] { return robot_->mode() == Mode::NRT_PLAN_EXECUTION; }));
  // The internal automatic-recovery mode reads as its number.
  sim_->WithState([](sim::SimState& state) { state.SwitchMode(sim::modes::kAutoRecovery); });
  // Compared as a number because no named Mode value is checked for this mode.
  EXPECT_TRUE(WaitUntil([] { return static_cast<int>(robot_->mode()) == 12; }));

  // The flag is raised and lowered in turn, each change seen before the next, so a lingering true
  // cannot satisfy the final false check.
  sim_->SetBusy(true);
  EXPECT_TRUE(WaitUntil([] { return robot_->busy(); }));
  sim_->SetBusy(false);
  EXPECT_TRUE(WaitUntil([] { return !robot_->busy(); }));
}

TEST_F(RobotStateQueries, KeepEveryEventOfTheRobotLog) {
  // The shared Robot keeps events from earlier tests, so growth is measured from this count.
  const std::size_t before = robot_->event_log().size();
  zantic_qel_msgs::msg::EventLog event;
  // Level 2 must read back as EventLevel::WARNING.
  event.level(2);
  event.id(1234);
  event.description("Joint 3 temperature high");
  event.consequences("Speed reduced");
  event.probable_causes("Ambient temperature");
  event.recommended_actions("Let the arm cool down");
  ASSERT_TRUE(sim_->PublishEvent(event));

  // Waits for exactly one more entry; if the event arrived twice the size would be before + 2 and
  // the wait would time out.
  ASSERT_TRUE(WaitUntil([&] { return robot_->event_log().size() == before + 1; }));
  const std::vector<RobotEvent> events = robot_->event_log();
  const RobotEvent& received = events.back();
  EXPECT_EQ(received.level, EventLevel::WARNING);
  EXPECT_EQ(received.id, 1234);
  EXPECT_EQ(received.description, "Joint 3 temperature high");
  EXPECT_EQ(received.recommended_actions, "Let the arm cool down");
  // Reading does not consume the log.
  const std::vector<RobotEvent> again = robot_->event_log();
  ASSERT_EQ(again.size(), events.size());
  // An equal timestamp shows the second read returned the stored event rather than a fresh one.
  EXPECT_EQ(again.back().timestamp, received.timestamp);
}

TEST_F(RobotStateQueries, TimelinessFailureLimitReachesTheMonitor) {
  // A single late command exceeds a limit of 0 %, not the default 2 % (20).
  robot_->SetTimelinessFailureLimit(0.0);
  // One added failure is enough at a limit of 0; the wait times out if the monitor never reports
  // it.
  sim_->AddTimelinessFailures(1);
  EXPECT_TRUE(WaitUntil([] { return robot_->reached_timeliness_failure_limit(); }));
}

// Both ends, 0 and 100, are inclusive; NaN and both infinities are refused like any other value
// outside the range, all with the one message below.
TEST_F(RobotStateQueries, TimelinessFailureLimitIsAcceptedFromZeroToHundred) {
  const struct {
    double percentage;
    bool accepted;
  } cases[] = {
      {0.0, true},
      {2.0, true},
      {100.0, true},
      {-0.5, false},
      {100.5, false},
      {-std::numeric_limits<double>::infinity(), false},
      {std::numeric_limits<double>::infinity(), false},
      {std::numeric_limits<double>::quiet_NaN(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.percentage);
    if (c.accepted) {
      EXPECT_NO_THROW(robot_->SetTimelinessFailureLimit(c.percentage));
      continue;
    }
    try {
      robot_->SetTimelinessFailureLimit(c.percentage);
      // Reached only if no exception was thrown; an exception of another type leaves the loop and
      // fails the test through gtest.
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(),
                   "[zantic::uvo::Robot::SetTimelinessFailureLimit] Input parameter [percentage] is outside the "
                   "valid range");
    }
  }
}

}  // namespace
}  // namespace zantic::uvo
