// What the simulated robot does for the calibration procedures, answered
// without DDS: the payload identification plans and their result, MoveJ
// travelling to its target, the torque calibration primitive, the commands
// of the safety settings, and a fault that strikes during a task.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "uvo_request.hpp"
#include "zantic/sim/data_service.hpp"
#include "zantic/sim/primitive_motion.hpp"
#include "zantic/sim/robot_service.hpp"
#include "zantic/sim/sim_options.hpp"

namespace zantic::sim {
namespace {

using namespace std::chrono_literals;
using Request = uvo_msgs::msg::RPCRequest;
using Reply = uvo_msgs::msg::RPCReply;

// Degree values in MoveJ calls are compared in radians after conversion with this value.
constexpr double kPi = 3.141592653589793;

using test::MakeRequest;

// A request of command `cmd` with the text argument `text` and the integers `ints`.
Request TextRequest(std::uint16_t cmd, const std::string& text, std::vector<std::int32_t> ints = {}) {
  // The integers go in the integer slot and the text in the last slot; the slots between stay
  // empty.
  return MakeRequest(cmd, std::move(ints), {}, {}, text);
}

// All answers and steps are timed as offsets from the fixed start_, so each test drives time
// explicitly instead of reading the clock.
class SimCalibrationTest : public testing::Test {
 protected:
  explicit SimCalibrationTest(SimOptions options = {})
      : options_(CompleteOptions(std::move(options))), state_(options_, start_) {}

  Reply Ask(const Request& request, std::chrono::milliseconds after = 0ms) {
    Reply reply;
    // The text AnswerRobotService returns is kept so that failing assertions can print it.
    refusal_ = AnswerRobotService(state_, request, reply, start_ + after);
    return reply;
  }
  // Asks the data service with request id 2 and returns its first string, or an empty text when
  // the reply has none.
  std::string ReachedTarget(std::chrono::milliseconds after) {
    zantic_qel_msgs::msg::RPCRequest request;
    request.cmd_id(2);
    zantic_qel_msgs::msg::RPCReply reply;
    AnswerDataService(state_, request, reply, start_ + after);
    return reply.string_values().empty() ? "" : reply.string_values().front();
  }
  // Steps the state in 2 ms periods from `from` up to `to` after the start.
  void StepThrough(std::chrono::milliseconds from, std::chrono::milliseconds to) {
    // The range includes `to`: StepThrough(2ms, 6ms) steps at 2, 4 and 6 ms.
    for (auto t = from; t <= to; t += 2ms) {
      state_.Step(start_ + t);
    }
  }

  // Declared before state_, so start_ is already set when the constructor passes it to state_.
  const SimState::Clock::time_point start_ = SimState::Clock::now();
  SimOptions options_;
  SimState state_;
  std::string refusal_;
};

// Each plan must keep the robot busy until 1 ms before begin + plan_duration and stop exactly at
// that instant.
TEST_F(SimCalibrationTest, BothPayloadPlansKeepTheRobotBusyThenTheIdentifiedPayloadIsAnswered) {
  ASSERT_TRUE(Ask(MakeRequest(7, {7})).success());
  for (const std::string plan : {"PLAN-ToolDynCaliWithTool-UVO", "PLAN-ToolDynCaliNoTool-UVO"}) {
    const auto begin = 2 * options_.plan_duration;
    ASSERT_TRUE(Ask(TextRequest(22, plan, {0}), begin).success()) << plan;
    EXPECT_TRUE(state_.busy(start_ + begin + options_.plan_duration - 1ms)) << plan;
    EXPECT_FALSE(state_.busy(start_ + begin + options_.plan_duration)) << plan;
  }
  // The identified payload is set directly on the state, and the payload query must answer it
  // unchanged.
  state_.tools.identified_payload.mass = 2.5F;
  state_.tools.identified_payload.tcp_pose[0] = 0.3F;
  const Reply payload = Ask(MakeRequest(37));
  ASSERT_TRUE(payload.success());
  EXPECT_EQ(payload.tool_data().mass(), 2.5F);
  EXPECT_EQ(payload.tool_data().tcp_pose()[0], 0.3F);
}

TEST_F(SimCalibrationTest, MoveJTravelsToItsTargetAndReportsItReachedAsTheMotionEnds) {
  ASSERT_TRUE(Ask(MakeRequest(7, {8})).success());
  // 7 arm joints in degrees, then 6 external axes.
  const std::string call = "MoveJ(target = 10 -20 30 0 0 19.9259 0 0 0 0 0 0 0)";
  ASSERT_TRUE(Ask(TextRequest(21, call)).success()) << refusal_;
  // At 1 ms the motion has just begun, so the target is not yet reported as reached.
  EXPECT_EQ(ReachedTarget(1ms), "reachedTarget = 0");
  StepThrough(2ms, options_.primitive_duration / 2);
  EXPECT_TRUE(state_.joints.travelling());
  EXPECT_EQ(ReachedTarget(options_.primitive_duration / 2), "reachedTarget = 0");

  // Runs 4 ms past primitive_duration, so the last steps fall after the motion's end.
  StepThrough(options_.primitive_duration / 2 + 2ms, options_.primitive_duration + 4ms);
  EXPECT_FALSE(state_.joints.travelling());
  EXPECT_EQ(ReachedTarget(options_.primitive_duration), "reachedTarget = 1");
  // Only the seven arm joints are checked, converted from degrees: 10 becomes 10 / 180 * pi, about
  // 0.1745 rad.
  const std::vector<double> expected{10.0, -20.0, 30.0, 0.0, 0.0, 19.9259, 0.0};
  for (std::size_t joint = 0; joint < expected.size(); ++joint) {
    EXPECT_NEAR(state_.joints.positions()[joint], expected[joint] / 180.0 * kPi, 1e-9) << joint;
  }
}

TEST_F(SimCalibrationTest, HomeTravelsToTheHomePostureAndReportsItReached) {
  ASSERT_TRUE(Ask(MakeRequest(7, {8})).success());
  state_.joints.Place({0.5, -0.4, 0.3, -0.2, 0.1, 0.6, -0.7});
  ASSERT_TRUE(Ask(TextRequest(21, "Home()")).success()) << refusal_;
  StepThrough(2ms, options_.primitive_duration / 2);
  EXPECT_TRUE(state_.joints.travelling());
  EXPECT_EQ(ReachedTarget(options_.primitive_duration / 2), "reachedTarget = 0");
  StepThrough(options_.primitive_duration / 2 + 2ms, options_.primitive_duration + 4ms);
  EXPECT_EQ(ReachedTarget(options_.primitive_duration + 4ms), "reachedTarget = 1");
  for (const double position : state_.joints.positions()) {
    EXPECT_NEAR(position, 0.0, 1e-9);
  }
}

// Each case starts a fresh MoveJ at begin and runs it for run_for, then changes mode or, in the
// case without a mode change, sends request 26. Only a motion that had arrived before this reports
// 1.
TEST_F(SimCalibrationTest, AMoveJCutShortDoesNotReportItsTargetReached) {
  const std::string call = "MoveJ(target = 40 0 0 0 0 0 0 0 0 0 0 0 0)";
  const auto half = options_.primitive_duration / 2;
  const auto later = 4 * options_.primitive_duration;
  const struct {
    const char* what;
    std::chrono::milliseconds run_for;
    bool by_mode_change;
    std::string reported;
  } cases[] = {
      {"stopped halfway", half, false, "reachedTarget = 0"},
      {"mode changed halfway", half, true, "reachedTarget = 0"},
      {"mode changed once arrived", options_.primitive_duration + 10ms, true, "reachedTarget = 1"},
  };
  // Each case starts 2 * later after the previous one, well past its busy window, and the state is
  // stepped to the new begin before the next request.
  auto begin = 0ms;
  for (const auto& c : cases) {
    ASSERT_TRUE(Ask(MakeRequest(7, {8}), begin).success()) << c.what;
    ASSERT_TRUE(Ask(TextRequest(21, call), begin).success()) << c.what;
    StepThrough(begin + 2ms, begin + c.run_for);
    Ask(c.by_mode_change ? MakeRequest(7, {1}) : MakeRequest(26), begin + c.run_for);
    EXPECT_EQ(ReachedTarget(begin + later), c.reported) << c.what;
    EXPECT_FALSE(state_.busy(start_ + begin + later)) << c.what;
    begin += 2 * later;
    state_.Step(start_ + begin);
  }
}

// The primitive keeps the robot busy until primitive_duration while leaving every joint position
// exactly unchanged.
TEST_F(SimCalibrationTest, TheTorqueCalibrationPrimitiveKeepsTheRobotBusyWithoutMovingIt) {
  ASSERT_TRUE(Ask(MakeRequest(7, {8})).success());
  const std::vector<double> before = state_.joints.positions();
  ASSERT_TRUE(Ask(TextRequest(21, "caliJointStaticTorqueChannelOffset(waitTime = 5)")).success());
  EXPECT_TRUE(state_.busy(start_ + options_.primitive_duration - 1ms));
  StepThrough(2ms, options_.primitive_duration);
  EXPECT_EQ(state_.joints.positions(), before);
  EXPECT_FALSE(state_.busy(start_ + options_.primitive_duration));
}

TEST_F(SimCalibrationTest, SafetyAndCalibrationCommandsAreAcceptedInTheirLayoutsOnly) {
  // Request 100 accepts two 7-float blocks but not one. 101 and 102 accept one block, and 102
  // refuses an added integer. 103 needs its integer, and 110 takes no arguments.
  const std::vector<float> arm(7, 1.0F);
  std::vector<float> two_blocks(14, 1.0F);
  const struct {
    Request request;
    bool accepted;
  } cases[] = {
      {MakeRequest(100, {}, two_blocks), true}, {MakeRequest(100, {}, arm), false},
      {MakeRequest(101, {}, arm), true},        {MakeRequest(102, {}, arm), true},
      {MakeRequest(102, {1}, arm), false},      {MakeRequest(103, {5}, {0.5F}), true},
      {MakeRequest(103, {}, {0.5F}), false},    {MakeRequest(110), true},
      {MakeRequest(110, {1}), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Ask(c.request).success(), c.accepted) << c.request.cmd_id() << ": " << refusal_;
  }
}

// Idle time does not use up the armed fault. After MoveJ starts at 200 ms it strikes 100 ms into
// the task, between the steps at 300 and 302 ms.
TEST_F(SimCalibrationTest, AnArmedFaultStrikesDuringATaskAndHoldsIt) {
  ASSERT_TRUE(Ask(MakeRequest(7, {8})).success());
  state_.task_fault.Arm(100ms);
  StepThrough(2ms, 200ms);
  EXPECT_TRUE(state_.task_fault.armed()) << "struck while the robot was idle";
  EXPECT_EQ(state_.status.secondary, kSecondaryStoppedExternalAuto);

  ASSERT_TRUE(Ask(TextRequest(21, "MoveJ(target = 40 0 0 0 0 0 0 0 0 0 0 0 0)"), 200ms).success());
  StepThrough(202ms, 298ms);
  EXPECT_EQ(state_.status.secondary, kSecondaryStoppedExternalAuto);
  StepThrough(300ms, 302ms);
  EXPECT_EQ(state_.status.secondary, kSecondaryFaultAuto);
  EXPECT_FALSE(state_.task_fault.armed());
  EXPECT_FALSE(state_.joints.travelling());
  // The robot stays busy and the target unreached, long after the primitive's time.
  const auto later = 200ms + 10 * options_.primitive_duration;
  EXPECT_TRUE(state_.busy(start_ + later));
  EXPECT_EQ(ReachedTarget(later), "reachedTarget = 0");

  // Clearing the fault and leaving the mode end the held task.
  Ask(MakeRequest(2), later);
  Ask(MakeRequest(7, {1}), later);
  EXPECT_FALSE(state_.busy(start_ + later));
  EXPECT_EQ(state_.status.secondary, kSecondaryStoppedExternalAuto);
}

TEST_F(SimCalibrationTest, EachKindOfStrikeLeavesItsMarkOnTheStatusAndMode) {
  using Kind = TaskFault::Kind;
  // Each kind runs on its own fresh state, with the primitive started directly at start_ and the
  // fault armed for 100 ms.
  const struct {
    Kind kind;
    std::int16_t primary;
    std::uint16_t secondary;
    bool estop;
    std::int16_t mode;
    bool held;
  } cases[] = {
      {Kind::kFault, kPrimaryNormal, kSecondaryFaultAuto, false, modes::kNrtPrimitiveExecution, true},
      {Kind::kEstop, kPrimaryCategory1Stop, kSecondaryStoppedExternalAuto, true, modes::kNrtPrimitiveExecution, true},
      {Kind::kCategory0Stop, kPrimaryCategory0Stop, kSecondaryStoppedExternalAuto, false,
       modes::kNrtPrimitiveExecution, true},
      {Kind::kStopToIdle, kPrimaryNormal, kSecondaryStoppedExternalAuto, false, modes::kIdle, false},
  };
  // Only kStopToIdle returns to idle and releases the task; the other kinds keep primitive
  // execution and stay busy long after the primitive's time.
  for (const auto& c : cases) {
    SimState state(options_, start_);
    state.SwitchMode(modes::kNrtPrimitiveExecution);
    state.tasks.StartPrimitive("caliJointStaticTorqueChannelOffset", false, start_);
    state.task_fault.Arm(100ms, c.kind);
    for (auto t = 2ms; t <= 102ms; t += 2ms) {
      state.Step(start_ + t);
    }
    // The kind's integer value labels each failing expectation.
    const int row = static_cast<int>(c.kind);
    EXPECT_FALSE(state.task_fault.armed()) << row;
    EXPECT_EQ(state.status.primary, c.primary) << row;
    EXPECT_EQ(state.status.secondary, c.secondary) << row;
    EXPECT_EQ(state.status.flags[kEstopFlag], c.estop) << row;
    EXPECT_EQ(state.mode(), c.mode) << row;
    EXPECT_EQ(state.busy(start_ + 10 * options_.primitive_duration), c.held) << row;
  }
}

// A value given to ReportReachedTarget replaces the task's own answer until it is reset with
// nullopt. The task then reports 0 at the start and 1 long after.
TEST_F(SimCalibrationTest, AReachedTargetSetByATestIsReportedInPlaceOfTheTasks) {
  ASSERT_TRUE(Ask(MakeRequest(7, {8})).success());
  ASSERT_TRUE(Ask(TextRequest(21, "MoveJ(target = 0 0 0 0 0 0 0 0 0 0 0 0 0)")).success());
  state_.tasks.ReportReachedTarget("nan");
  EXPECT_EQ(ReachedTarget(0ms), "reachedTarget = nan");
  state_.tasks.ReportReachedTarget(std::nullopt);
  EXPECT_EQ(ReachedTarget(0ms), "reachedTarget = 0");
  EXPECT_EQ(ReachedTarget(10 * options_.primitive_duration), "reachedTarget = 1");
}

// With 2 and 3 the result holds the first two external axes (180, -90) and then the first three
// arm joints (90, 0, 0), in radians. Calls with too few numbers, another primitive, a non-number
// or no arguments give nothing.
TEST(MoveJTarget, ReadsThirteenNumbersInDegreesExternalAxesFirst) {
  const std::string call = "MoveJ(target = 90 0 0 0 0 0 0 180 -90 0 0 0 0)";
  const auto target = MoveJTarget(call, 2, 3);
  ASSERT_TRUE(target.has_value());
  EXPECT_EQ(*target, (std::vector<double>{180 / 180.0 * kPi, -90 / 180.0 * kPi, 90 / 180.0 * kPi, 0.0, 0.0}));
  for (const std::string other : {"MoveJ(target = 0 0 0)", "MoveL(target = 0 0 0 0 0 0 0 0 0 0 0 0 0)",
                                  "MoveJ(target = 0 0 0 0 0 0 0 0 0 0 0 0 x)", "MoveJ()"}) {
    EXPECT_FALSE(MoveJTarget(other, 0, 7).has_value()) << other;
  }
}

}  // namespace
}  // namespace zantic::sim
