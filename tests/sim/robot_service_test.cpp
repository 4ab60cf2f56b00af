// The robot service of the simulated robot, answered without DDS: the reply
// forms a client relies on, the layouts it must send, and the state changes.
#include <gtest/gtest.h>

#include "uvo_request.hpp"
#include "zantic/sim/arm_description.hpp"
#include "zantic/sim/arm_measures.hpp"
#include "zantic/sim/data_service.hpp"
#include "zantic/sim/robot_service.hpp"
#include "zantic/sim/sim_options.hpp"

namespace zantic::sim {
namespace {

using Request = uvo_msgs::msg::RPCRequest;
using Reply = uvo_msgs::msg::RPCReply;
using namespace std::chrono_literals;

using test::MakeRequest;

// Fixture for the robot service. Ask answers a request at start_ plus an offset and keeps the
// refusal text; ToolRequest builds a request that carries a tool record.
class SimRobotServiceTest : public testing::Test {
 protected:
  // start_ is declared before state_, so it is already set when the state is constructed.
  SimRobotServiceTest() : state_(CompleteOptions(SimOptions{}), start_) {}

  // Answers `request` at `start_ + after`; the refusal goes to refusal_.
  Reply Ask(const Request& request, std::chrono::milliseconds after = 0ms) {
    Reply reply;
    refusal_ = AnswerRobotService(state_, request, reply, start_ + after);
    return reply;
  }

  // mass defaults to 0 for the commands where only the tool name matters.
  Request ToolRequest(std::uint16_t cmd, const std::string& name, float mass = 0.0F) {
    Request request = MakeRequest(cmd);
    request.tool_data().name(name);
    request.tool_data().mass(mass);
    return request;
  }

  const SimState::Clock::time_point start_ = SimState::Clock::now();
  SimState state_;
  std::string refusal_;
};

// Command 3 returns a single version string. Command 6 returns one string, four integers and 28
// reals.
TEST_F(SimRobotServiceTest, ServerVersionAndRobotInformationHaveTheirReplyForms) {
  const Reply version = Ask(MakeRequest(3));
  EXPECT_TRUE(version.success());
  EXPECT_EQ(version.cmd_id(), 3);
  EXPECT_EQ(version.string_values(), std::vector<std::string>{"v1.9.4"});

  const Reply info = Ask(MakeRequest(6));
  ASSERT_TRUE(info.success());
  EXPECT_EQ(info.string_values().size(), 1U);
  // Compared with the next test, which gives 1 external axis, 2 arm joints and an FT sensor and
  // gets {1, 2, 3, 1}, the integers follow the pattern: external axes, arm joints, their sum,
  // sensor flag.
  EXPECT_EQ(info.int_values(), (std::vector<std::int32_t>{0, 7, 7, 0}));
  // 28 reals are four blocks of 7 joints each; offsets 0, 7, 14 and 21 start the blocks.
  ASSERT_EQ(info.float_values().size(), 28U);
  // Four blocks of one value per joint: upper, lower, velocity, torque limits.
  EXPECT_FLOAT_EQ(info.float_values()[0], 2.79F);
  EXPECT_FLOAT_EQ(info.float_values()[7], -2.79F);
  EXPECT_FLOAT_EQ(info.float_values()[14], 2.0F);
  EXPECT_FLOAT_EQ(info.float_values()[21], 100.0F);
}

TEST_F(SimRobotServiceTest, RobotInformationCarriesConfiguredLimitsAndAxes) {
  SimOptions options;
  options.external_axes = 1;
  options.arm_joints = 2;
  options.has_ft_sensor = true;
  options.q_max = {1.0, 2.0, 0.0};
  // state_ is replaced by a state with 3 joints in all, so the reply has 4 × 3 = 12 reals. The
  // first block repeats q_max, including its 0.0.
  state_ = SimState(CompleteOptions(options), start_);
  const Reply info = Ask(MakeRequest(6));
  EXPECT_EQ(info.int_values(), (std::vector<std::int32_t>{1, 2, 3, 1}));
  ASSERT_EQ(info.float_values().size(), 12U);
  EXPECT_EQ(std::vector<float>(info.float_values().begin(), info.float_values().begin() + 3),
            (std::vector<float>{1.0F, 2.0F, 0.0F}));
}

// Each case breaks the layout of its command: a stray or missing integer, 17 ports, 12 reals (two
// per joint for 6 joints instead of 7), reachability with 7 reals where 14 are needed, or unequal
// device lists. Every refusal must still echo cmd_id and give refusal text.
TEST_F(SimRobotServiceTest, RefusesRequestsThatDoNotHaveTheLayoutOfTheirCommand) {
  const struct {
    const char* what;
    Request request;
  } cases[] = {
      {"enable with an integer", MakeRequest(1, {1})},
      {"mode switch without its integer", MakeRequest(7)},
      {"digital outputs with 17 ports", MakeRequest(8, std::vector<std::int32_t>(17, -1))},
      {"plan without its flag", MakeRequest(22, {}, {}, {}, "PLAN-Inspect")},
      {"joint impedance for 6 joints", MakeRequest(71, {}, std::vector<float>(12, 0.5F))},
      {"reachability without seed", MakeRequest(10, {0}, std::vector<float>(7, 0.0F))},
      {"work coordinate with 6 values", MakeRequest(50, {}, std::vector<float>(6, 0.0F), {"x"})},
      {"download without a name", MakeRequest(62)},
      {"PTP settings without time zone", MakeRequest(112, {0, 1, 1})},
      {"device command with lists of unequal length", MakeRequest(42, {1}, {}, {"isInit<bool>"}, "SimGripper")},
      {"device command without a device", MakeRequest(42)},
      {"unknown command", MakeRequest(4)},
      {"command number 0", MakeRequest(0)},
  };
  for (const auto& c : cases) {
    const Reply reply = Ask(c.request);
    EXPECT_FALSE(reply.success()) << c.what;
    EXPECT_EQ(reply.cmd_id(), c.request.cmd_id()) << c.what;
    EXPECT_FALSE(refusal_.empty()) << c.what;
  }
}

// Lists outside a command's layout are refused too: bytes on command 1, and a tool record on
// command 36.
TEST_F(SimRobotServiceTest, StrayBytesOrToolRecordAreRefused) {
  Request with_bytes = MakeRequest(1);
  with_bytes.byte_data() = {1, 2};
  EXPECT_FALSE(Ask(with_bytes).success());
  Request with_tool = MakeRequest(36);
  with_tool.tool_data().name("Flange");
  EXPECT_FALSE(Ask(with_tool).success());
}

// Modes 5 and 12 are taken. Modes 0, 13 and -1 are each refused and leave mode 12 in place.
TEST_F(SimRobotServiceTest, ModeSwitchesAreReflectedAndBadModesRefused) {
  EXPECT_TRUE(Ask(MakeRequest(7, {5})).success());
  EXPECT_EQ(state_.mode(), 5);
  EXPECT_TRUE(Ask(MakeRequest(7, {12})).success());
  EXPECT_EQ(state_.mode(), 12);
  for (const std::int32_t bad : {0, 13, -1}) {
    EXPECT_FALSE(Ask(MakeRequest(7, {bad})).success()) << bad;
    EXPECT_EQ(state_.mode(), 12);
  }
}

// With mode_start_delay at 100 ms, the request succeeds at once, but mode() stays kIdle until a
// Step reaches 100 ms.
TEST_F(SimRobotServiceTest, ADelayedModeStartsAfterAWhileInIdleAndADelayedIdleAfterAWhileInTheMode) {
  state_.mode_start_delay = 100ms;
  ASSERT_TRUE(Ask(MakeRequest(7, {5})).success());
  EXPECT_EQ(state_.mode(), modes::kIdle);
  state_.Step(start_ + 99ms);
  EXPECT_EQ(state_.mode(), modes::kIdle);
  state_.Step(start_ + 100ms);
  EXPECT_EQ(state_.mode(), 5);
  // IDLE comes at once and cancels a mode still to start.
  ASSERT_TRUE(Ask(MakeRequest(7, {3}), 200ms).success());
  ASSERT_TRUE(Ask(MakeRequest(7, {1}), 210ms).success());
  state_.Step(start_ + 400ms);
  EXPECT_EQ(state_.mode(), modes::kIdle);
  EXPECT_FALSE(Ask(MakeRequest(7, {13}), 400ms).success());

  // A robot that reports IDLE late keeps its mode for a while.
  state_.idle_switch_delay = 50ms;
  ASSERT_TRUE(Ask(MakeRequest(7, {6}), 500ms).success());
  state_.Step(start_ + 600ms);
  EXPECT_EQ(state_.mode(), 6);
  ASSERT_TRUE(Ask(MakeRequest(7, {1}), 600ms).success());
  state_.Step(start_ + 649ms);
  EXPECT_EQ(state_.mode(), 6);
  state_.Step(start_ + 650ms);
  EXPECT_EQ(state_.mode(), modes::kIdle);
}

// Command 22 is refused outside mode 7 and for an unknown plan. An accepted plan makes the robot
// busy at 100 ms but no longer at 1600 ms.
TEST_F(SimRobotServiceTest, PlansNeedPlanModeAndKeepTheRobotBusyForAWhile) {
  EXPECT_FALSE(Ask(MakeRequest(22, {0}, {}, {}, "PLAN-Inspect")).success());
  ASSERT_TRUE(Ask(MakeRequest(7, {7})).success());
  EXPECT_FALSE(Ask(MakeRequest(22, {0}, {}, {}, "PLAN-Unknown")).success());
  ASSERT_TRUE(Ask(MakeRequest(22, {0}, {}, {}, "PLAN-Inspect")).success());
  EXPECT_TRUE(state_.busy(start_ + 100ms));
  EXPECT_FALSE(state_.busy(start_ + 1600ms));

  // Command 23 lists the plans; the known name must be among them.
  const Reply list = Ask(MakeRequest(23));
  EXPECT_NE(std::find(list.string_values().begin(), list.string_values().end(), "PLAN-ToolDynCaliNoTool-UVO"),
            list.string_values().end());
}

// Stopping the plan with command 26 at 10 ms ends busy by 20 ms. A switch to mode 1 at 40 ms ends
// the second plan's busy time by 50 ms.
TEST_F(SimRobotServiceTest, StopPlanAndModeSwitchEndTheBusySpell) {
  Ask(MakeRequest(7, {7}));
  Ask(MakeRequest(22, {1}, {}, {}, "PLAN-PickAndPlace"));
  EXPECT_TRUE(Ask(MakeRequest(26), 10ms).success());
  EXPECT_FALSE(state_.busy(start_ + 20ms));
  Ask(MakeRequest(22, {1}, {}, {}, "PLAN-PickAndPlace"), 30ms);
  Ask(MakeRequest(7, {1}), 40ms);
  EXPECT_FALSE(state_.busy(start_ + 50ms));
}

TEST_F(SimRobotServiceTest, PrimitivesNeedPrimitiveModeAndACallTheRobotKnows) {
  // A MoveJ target needs exactly these 13 numbers; 3 or 14 numbers are refused below.
  const std::string zeros = "0 0 0 0 0 0 0 0 0 0 0 0 0";
  // A valid call is still refused before the switch to mode 8.
  EXPECT_FALSE(Ask(MakeRequest(21, {}, {}, {}, "MoveJ(target = " + zeros + ")")).success());
  Ask(MakeRequest(7, {8}));
  ASSERT_FALSE(Ask(MakeRequest(21, {}, {}, {}, "MoveJ(target = 0 0 0)")).success());
  zantic_qel_msgs::msg::RPCRequest states_request;
  states_request.cmd_id(2);
  zantic_qel_msgs::msg::RPCReply states;
  AnswerDataService(state_, states_request, states, start_ + 1s);
  // The refused short MoveJ leaves the data service with no primitive states even one second
  // later.
  EXPECT_TRUE(states.string_values().empty()) << "a refused primitive reports no states";

  // Accepted calls allow negative and exponent numbers and fractional waitTime. Missing, empty,
  // non-numeric, unknown, repeated or extra parameters are refused. So are a lower-case name, Home
  // with a target, and this MoveL.
  const struct {
    std::string call;
    bool accepted;
  } cases[] = {
      {"MoveJ(target = " + zeros + ")", true},
      {"MoveJ(target = 10 -20.5 1e1 0 0 0 0 0 0 0 0 0 0)", true},
      {"caliJointStaticTorqueChannelOffset(waitTime = 5)", true},
      {"caliJointStaticTorqueChannelOffset(waitTime = 0.5)", true},
      {"MoveJ", false},
      {"MoveJ()", false},
      {"MoveJ(target = 0 0 0)", false},
      {"MoveJ(target = " + zeros + " 0)", false},
      {"MoveJ(target = 0 0 0 0 0 0 0 0 0 0 0 0 x)", false},
      {"MoveJ(target = WORLD)", false},
      {"MoveJ(target)", false},
      {"MoveJ(target = " + zeros + ", speed = 1)", false},
      {"MoveJ(target = " + zeros + ", target = " + zeros + ")", false},
      {"caliJointStaticTorqueChannelOffset()", false},
      {"caliJointStaticTorqueChannelOffset(waitTime = 1 2)", false},
      {"Home()", true},
      {"Home(target = " + zeros + ")", false},
      {"home()", false},
      {"MoveL(target = 0.5 0 0.25 180 0 0 WORLD WORLD)", false},
  };
  for (const auto& c : cases) {
    // Each case starts from stopped tasks and halted joints, so an earlier accepted call leaves
    // nothing busy or moving.
    state_.tasks.Stop(start_);
    state_.joints.Halt();
    const std::vector<double> before = state_.joints.positions();
    EXPECT_EQ(Ask(MakeRequest(21, {}, {}, {}, c.call)).success(), c.accepted) << c.call << ": " << refusal_;
    // Being busy 10 ms later must match acceptance exactly.
    EXPECT_EQ(state_.busy(start_ + 10ms), c.accepted) << c.call;
    if (!c.accepted) {
      EXPECT_FALSE(refusal_.empty()) << c.call;
      EXPECT_FALSE(state_.joints.travelling()) << c.call;
      EXPECT_EQ(state_.joints.positions(), before) << c.call;
    }
  }
}

// Flange is always listed and active at first, and cannot be removed with command 32. Adding the
// same name twice with command 30 is refused.
TEST_F(SimRobotServiceTest, ToolsKeepFlangeAndFollowTheActiveOne) {
  EXPECT_EQ(Ask(MakeRequest(36)).string_values(), std::vector<std::string>{"Flange"});
  EXPECT_EQ(Ask(MakeRequest(34)).tool_data().name(), "Flange");
  EXPECT_FALSE(Ask(ToolRequest(32, "Flange")).success());

  EXPECT_TRUE(Ask(ToolRequest(30, "gripper", 0.8F)).success());
  EXPECT_FALSE(Ask(ToolRequest(30, "gripper")).success());
  // Command 31 changes the mass, and command 35 reads it back as 0.9.
  EXPECT_TRUE(Ask(ToolRequest(31, "gripper", 0.9F)).success());
  EXPECT_FLOAT_EQ(Ask(ToolRequest(35, "gripper")).tool_data().mass(), 0.9F);
  EXPECT_TRUE(Ask(ToolRequest(33, "gripper")).success());
  EXPECT_EQ(Ask(MakeRequest(34)).tool_data().name(), "gripper");
  // Removing the active tool makes Flange active again, and the removed tool can no longer be
  // read.
  EXPECT_TRUE(Ask(ToolRequest(32, "gripper")).success());
  EXPECT_EQ(Ask(MakeRequest(34)).tool_data().name(), "Flange");
  EXPECT_FALSE(Ask(ToolRequest(35, "gripper")).success());
  EXPECT_GT(Ask(MakeRequest(37)).tool_data().mass(), 0.0F);
}

// Command 50 adds a named frame of seven reals and refuses a duplicate; 53 reads it back; 51
// refuses a missing name.
TEST_F(SimRobotServiceTest, WorkCoordinatesAreStoredWithSevenValues) {
  const std::vector<float> pose{0.1F, 0.2F, 0.3F, 1.0F, 0.0F, 0.0F, 0.0F};
  EXPECT_TRUE(Ask(MakeRequest(50, {}, pose, {"fixture"})).success());
  EXPECT_FALSE(Ask(MakeRequest(50, {}, pose, {"fixture"})).success());
  EXPECT_EQ(Ask(MakeRequest(53, {}, {}, {"fixture"})).float_values(), pose);
  EXPECT_FALSE(Ask(MakeRequest(51, {}, pose, {"missing"})).success());
  // After command 52 deletes it, the name can no longer be read. Command 54 lists only table and
  // conveyor.
  EXPECT_TRUE(Ask(MakeRequest(52, {}, {}, {"fixture"})).success());
  EXPECT_FALSE(Ask(MakeRequest(53, {}, {}, {"fixture"})).success());
  EXPECT_EQ(Ask(MakeRequest(54)).string_values(), (std::vector<std::string>{"table", "conveyor"}));
}

// Each gripper parameter named by command 43 answers command 44 with exactly one real. For the
// sensor, each parameter has its own reply form. reserved succeeds with all lists empty; the
// unknown calibration fails with all lists empty.
TEST_F(SimRobotServiceTest, DeviceParametersComeInEveryReplyForm) {
  EXPECT_EQ(Ask(MakeRequest(40)).string_values(),
            (std::vector<std::string>{"SimGripper", "SimSensor", "SimLegacyIo"}));
  const Reply names = Ask(MakeRequest(43, {}, {}, {"SimGripper"}));
  for (const std::string& name : names.string_values()) {
    const Reply value = Ask(MakeRequest(44, {}, {}, {"SimGripper", name}));
    EXPECT_TRUE(value.int_values().empty()) << name;
    EXPECT_EQ(value.float_values().size(), 1U) << name;
  }
  const struct {
    const char* param;
    std::size_t ints, floats, strings;
    bool success;
  } sensor[] = {
      {"channels", 1, 0, 0, true}, {"rate", 0, 1, 0, true},   {"offsets", 0, 3, 0, true},
      {"label", 0, 0, 1, true},    {"frames", 0, 0, 2, true}, {"reserved", 0, 0, 0, true},
      {"calibration", 0, 0, 0, false},
  };
  for (const auto& c : sensor) {
    const Reply value = Ask(MakeRequest(44, {}, {}, {"SimSensor", c.param}));
    EXPECT_EQ(value.success(), c.success) << c.param;
    EXPECT_EQ(value.int_values().size(), c.ints) << c.param;
    EXPECT_EQ(value.float_values().size(), c.floats) << c.param;
    EXPECT_EQ(value.string_values().size(), c.strings) << c.param;
  }
  EXPECT_EQ(Ask(MakeRequest(44, {}, {}, {"SimLegacyIo", "ports"})).int_values().size(), 2U);
  EXPECT_EQ(Ask(MakeRequest(45, {}, {}, {"SimLegacyIo"})).int_values(), (std::vector<std::int32_t>{0, 0}));
}

// Moving the gripper is refused until command 41 enables it; command 45 then reports {1, 1}.
TEST_F(SimRobotServiceTest, GripperMovesOnlyWhenEnabledAndCommanded) {
  const Request move = MakeRequest(42, {0, 0, 0}, {20.0F, 0.1F, 0.05F},
                                   {"targetForce<double>", "targetVel<double>", "targetWidth<double>"}, "SimGripper");
  EXPECT_FALSE(Ask(move).success());
  ASSERT_TRUE(Ask(MakeRequest(41, {1}, {}, {}, "SimGripper")).success());
  EXPECT_EQ(Ask(MakeRequest(45, {}, {}, {"SimGripper"})).int_values(), (std::vector<std::int32_t>{1, 1}));
  ASSERT_TRUE(Ask(move).success());
  EXPECT_TRUE(state_.devices.gripper().is_moving);
  // After one second the width has reached the targetWidth of 0.05 and the gripper has stopped.
  state_.Step(start_ + 1s);
  EXPECT_FLOAT_EQ(state_.devices.gripper().width, 0.05F);
  EXPECT_FALSE(state_.devices.gripper().is_moving);
  // A parameter name without its type suffix is refused; with <bool> it is accepted.
  EXPECT_FALSE(Ask(MakeRequest(42, {1}, {0.0F}, {"isInit"}, "SimGripper")).success());
  EXPECT_TRUE(Ask(MakeRequest(42, {1}, {0.0F}, {"isInit<bool>"}, "SimGripper")).success());
}

TEST_F(SimRobotServiceTest, DownloadsCarryNameCrcAndBytes) {
  const Reply description = Ask(MakeRequest(5, {}, {}, {}, "Varno4-SIM0001.urdf"));
  EXPECT_FALSE(description.success()) << "the description is loaded by the robot, not the state";
  // Nine bytes are stored, so the reply must carry their name, their checksum and all nine bytes.
  state_.trajectories.Put("check.traj", {'1', '2', '3', '4', '5', '6', '7', '8', '9'});
  const Reply download = Ask(MakeRequest(62, {}, {}, {}, "check.traj"));
  ASSERT_TRUE(download.success());
  EXPECT_EQ(download.string_values(), std::vector<std::string>{"check.traj"});
  // The integer is cast to unsigned because the 32-bit checksum has its top bit set, which makes
  // the signed value negative.
  EXPECT_EQ(static_cast<std::uint32_t>(download.int_values().at(0)), 0xCBF43926U);
  EXPECT_EQ(download.byte_data().size(), 9U);
  EXPECT_FALSE(Ask(MakeRequest(62, {}, {}, {}, "missing.traj")).success());
}

// Command 61 keeps the bytes only when the integer matches their checksum. The bad checksum is
// refused, and the good upload appears after approach.traj in the list of command 60.
TEST_F(SimRobotServiceTest, UploadsAreKeptOnlyWithAMatchingCrc) {
  Request upload = MakeRequest(61, {static_cast<std::int32_t>(0xCBF43926U)}, {}, {}, "new.traj");
  upload.byte_data() = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  Request corrupted = upload;
  corrupted.int_params() = {0x1234};
  EXPECT_FALSE(Ask(corrupted).success());
  EXPECT_TRUE(Ask(upload).success());
  EXPECT_EQ(Ask(MakeRequest(60)).string_values(), (std::vector<std::string>{"approach.traj", "new.traj"}));

  // Command 64 stores project files. cell is listed by command 63 only once cell.plan is stored; a
  // .txt file is refused.
  Request project = upload;
  project.cmd_id(64);
  project.cmd_text() = "cell.proj";
  ASSERT_TRUE(Ask(project).success());
  EXPECT_EQ(Ask(MakeRequest(63)).string_values(), std::vector<std::string>{"demo"}) << "cell has no .plan yet";
  project.cmd_text() = "cell.plan";
  ASSERT_TRUE(Ask(project).success());
  EXPECT_EQ(Ask(MakeRequest(63)).string_values(), (std::vector<std::string>{"cell", "demo"}));
  project.cmd_text() = "cell.txt";
  EXPECT_FALSE(Ask(project).success());
}

// Command 11 lists "name = value" lines, and command 12 assigns a comma-separated list.
TEST_F(SimRobotServiceTest, GlobalVariablesAreListedAndAssigned) {
  const Reply before = Ask(MakeRequest(11));
  EXPECT_EQ(before.string_values().front(), "cycle_count = 0");
  EXPECT_TRUE(Ask(MakeRequest(12, {}, {}, {}, "cycle_count = 4, station = outbound")).success());
  EXPECT_EQ(Ask(MakeRequest(11)).string_values()[2], "station = outbound");
  // One unknown name refuses the whole assignment, so cycle_count stays 4 and does not become 5.
  EXPECT_FALSE(Ask(MakeRequest(12, {}, {}, {}, "cycle_count = 5, unknown = 1")).success());
  EXPECT_EQ(Ask(MakeRequest(11)).string_values()[0], "cycle_count = 4") << "a refused assignment changes nothing";
}

// A Coord set in a shorter form is answered with all 21 words; every other
// value as it was set.
TEST_F(SimRobotServiceTest, ACoordVariableIsAnsweredInItsFullForm) {
  // frame is 8 words, arm adds 7 and axes add 6, giving 21 words. A frame of 8 words is padded
  // with 13 zeros, and a frame plus arm with 6 zeros. Other shapes (7, 9 or 8 numeric words,
  // non-numbers, two frames joined by a colon) are answered as set.
  const std::string frame = "0.5 0 0.25 180 0 -90 WORLD WORK";
  const std::string arm = " 1 2 3 4 5 6 7";
  const std::string axes = " 0.5 0 0 0 0 1";
  const struct {
    std::string set;
    std::string answered;
  } cases[] = {
      {frame, frame + " 0 0 0 0 0 0 0 0 0 0 0 0 0"},
      {frame + arm, frame + arm + " 0 0 0 0 0 0"},
      {frame + arm + axes, frame + arm + axes},
      {"1 2 3 4 5 6 WORLD", "1 2 3 4 5 6 WORLD"},
      {"1 2 3 4 5 6 WORLD WORK 7", "1 2 3 4 5 6 WORLD WORK 7"},
      {"1 2 3 4 5 6 7 8", "1 2 3 4 5 6 7 8"},
      {"a b c d e f WORLD WORK", "a b c d e f WORLD WORK"},
      {frame + " : " + frame, frame + " : " + frame},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Ask(MakeRequest(12, {}, {}, {}, "station = " + c.set)).success()) << c.set;
    EXPECT_EQ(Ask(MakeRequest(11)).string_values()[2], "station = " + c.answered) << c.set;
  }
}

// Command 111 starts at {0, 0, 1} with one time-zone text, and command 112 replaces both. {1, 2,
// 0} is taken, but {1, 3, 0} is refused.
TEST_F(SimRobotServiceTest, PtpSettingsRoundTrip) {
  const Reply initial = Ask(MakeRequest(111));
  EXPECT_EQ(initial.int_values(), (std::vector<std::int32_t>{0, 0, 1}));
  EXPECT_EQ(initial.string_values(), std::vector<std::string>{"UTC-8"});
  EXPECT_TRUE(Ask(MakeRequest(112, {1, 2, 0}, {}, {"UTC+1"})).success());
  const Reply changed = Ask(MakeRequest(111));
  EXPECT_EQ(changed.int_values(), (std::vector<std::int32_t>{1, 2, 0}));
  EXPECT_EQ(changed.string_values(), std::vector<std::string>{"UTC+1"});
  EXPECT_FALSE(Ask(MakeRequest(112, {1, 3, 0}, {}, {"UTC+1"})).success());
}

TEST_F(SimRobotServiceTest, ReachabilityIsTheArmsOwnSearchFromTheSeed) {
  // 14 reals: a 7-value pose followed by the 7-value seed.
  std::vector<float> floats{0.3F, 0.2F, 0.4F, 1.0F, 0.0F, 0.0F, 0.0F};
  const std::vector<float> seed{0.1F, 0.2F, 0.3F, 0.4F, 0.5F, 0.6F, 0.7F};
  floats.insert(floats.end(), seed.begin(), seed.end());
  EXPECT_FALSE(Ask(MakeRequest(10, {1}, floats)).success()) << "no description loaded";
  LoadArmDescription(state_.options().data_dir, state_.options().serial_number, state_.descriptions);
  // For x = 0.3 and x = 3.0, the reply must equal a direct ReachPose from the same seed: its
  // reachable flag and its joint positions.
  for (const float x : {0.3F, 3.0F}) {
    floats[0] = x;
    const Reply reply = Ask(MakeRequest(10, {1}, floats));
    const std::optional<Reach> reach = ReachPose(state_, {x, 0.2F, 0.4F, 1.0, 0.0, 0.0, 0.0},
                                                 std::vector<double>(seed.begin(), seed.end()));
    ASSERT_TRUE(reach);
    EXPECT_EQ(reply.int_values(), std::vector<std::int32_t>{reach->reachable ? 1 : 0}) << x;
    EXPECT_EQ(reply.float_values(), std::vector<float>(reach->positions.begin(), reach->positions.end())) << x;
  }
  // The loop leaves floats[0] at 3.0, so this repeats that request and expects 0, not reachable.
  EXPECT_EQ(Ask(MakeRequest(10, {1}, floats)).int_values(), std::vector<std::int32_t>{0});
}

// Command 1 is refused while the estop flag is set. Once it is released, command 1 sets primary
// status to kPrimaryNormal.
TEST_F(SimRobotServiceTest, EnableNeedsTheEstopReleasedAndClearFaultEndsAFault) {
  state_.status.primary = kPrimaryCategory1Stop;
  state_.status.flags[kEstopFlag] = true;
  EXPECT_FALSE(Ask(MakeRequest(1)).success());
  state_.status.flags[kEstopFlag] = false;
  EXPECT_TRUE(Ask(MakeRequest(1)).success());
  EXPECT_EQ(state_.status.primary, kPrimaryNormal);

  state_.status.secondary = 14;
  // With default options, command 2 changes secondary status 14 within the same call, without any
  // Step.
  EXPECT_TRUE(Ask(MakeRequest(2)).success());
  EXPECT_EQ(state_.status.secondary, kSecondaryStoppedExternalAuto);
}

}  // namespace
}  // namespace zantic::sim
