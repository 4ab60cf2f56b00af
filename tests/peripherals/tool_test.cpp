// Tool against the simulated robot: the requests each operation sends, its
// checks in order, and the pieces of the payload identification.
#include "zantic/uvo/tool.hpp"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ends_within.hpp"
#include "message_of.hpp"
#include "sim_robot_suite.hpp"

namespace zantic::uvo {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using test::MessageOf;
using Commands = std::vector<std::uint16_t>;

// robot_ and the simulated tool box outlive a single test. Resetting the box after the base
// teardown keeps tools added here out of the next test.
class ToolTest : public test::SimRobotSuite {
 protected:
  void TearDown() override {
    SimRobotSuite::TearDown();
    sim_->WithState([](sim::SimState& state) { state.tools = sim::ToolBox(); });
  }

  // Values are chosen to compare against F literals after each is narrowed to float.
  static ToolParams Gripper() {
    ToolParams params;
    params.mass = 0.8;
    params.center_of_mass = {0.0, 0.0, 0.05};
    params.inertia = {0.001, 0.001, 0.002, 0.0, 0.0, 0.0};
    params.tcp_location = {0.0, 0.0, 0.12, 1.0, 0.0, 0.0, 0.0};
    return params;
  }

  Tool tool_{*robot_};
};

// list() sends command 36 and name() sends 34. params() for the active tool costs one request
// (34). params(name) first checks the name against the list (36), then asks with 35, carrying the
// name in the tool record.
TEST_F(ToolTest, QueriesSendOneRequestForTheActiveToolAndTwoForANamedOne) {
  EXPECT_EQ(tool_.list(), std::vector<std::string>{"Flange"});
  EXPECT_EQ(tool_.name(), "Flange");
  EXPECT_EQ(ReceivedCommands(), (Commands{36, 34}));

  sim_->log().Clear();
  EXPECT_EQ(tool_.params().tcp_location[3], 1.0);
  EXPECT_EQ(ReceivedCommands(), Commands{34});

  sim_->log().Clear();
  EXPECT_EQ(tool_.params("Flange").tcp_location[3], 1.0);
  EXPECT_EQ(ReceivedCommands(), (Commands{36, 35}));
  EXPECT_EQ(LastRequest(35).tool.name, "Flange");
}

TEST_F(ToolTest, CommandsSendTheToolRecordAndNamesDifferingInCaseAreDifferentTools) {
  // Add first checks existence through the list (36), then sends command 30 with the full record,
  // each value narrowed to float.
  tool_.Add("gripper", Gripper());
  EXPECT_EQ(ReceivedCommands(), (Commands{36, 30}));
  const sim::SimTool sent = LastRequest(30).tool;
  EXPECT_EQ(sent.name, "gripper");
  EXPECT_EQ(sent.mass, 0.8F);
  EXPECT_EQ(sent.center_of_mass[2], 0.05F);
  EXPECT_EQ(sent.inertia[2], 0.002F);
  EXPECT_EQ(sent.tcp_pose[2], 0.12F);

  EXPECT_TRUE(tool_.exist("gripper"));
  // Names compare case-sensitively, so "Gripper" is a new tool alongside "gripper".
  EXPECT_FALSE(tool_.exist("Gripper"));
  tool_.Add("Gripper", ToolParams{});
  // The list keeps the order in which tools were added, with Flange first.
  EXPECT_EQ(tool_.list(), (std::vector<std::string>{"Flange", "gripper", "Gripper"}));

  ToolParams heavier = Gripper();
  heavier.mass = 1.5;
  tool_.Update("gripper", heavier);
  EXPECT_DOUBLE_EQ(tool_.params("gripper").mass, 1.5);
  // The switch request (33) carries the name with an all-zero record, so its mass is 0 rather than
  // the tool's 1.5.
  tool_.Switch("gripper");
  EXPECT_EQ(tool_.name(), "gripper");
  EXPECT_EQ(LastRequest(33).tool.mass, 0.0F);

  sim_->log().Clear();
  // Removing the active tool is allowed. It sends 36 then 32 with the name and a zero record, and
  // the robot falls back to Flange.
  tool_.Remove("gripper");
  EXPECT_EQ(ReceivedCommands(), (Commands{36, 32}));
  const sim::SimTool removed = LastRequest(32).tool;
  EXPECT_EQ(removed.name, "gripper");
  EXPECT_EQ(removed.tcp_pose, (std::array<float, 7>{}));
  EXPECT_EQ(tool_.name(), "Flange");
}

// Each existence failure is an invalid_argument raised after exactly one list request (36) and
// before any command. params(name) is included because it checks existence too.
TEST_F(ToolTest, ExistenceChecksFailWithTheirMessageAfterOneListRequest) {
  tool_.Add("gripper", Gripper());
  sim_->log().Clear();
  const struct {
    std::string what;
    std::function<void()> call;
    std::string message;
  } cases[] = {
      {"Add", [&] { tool_.Add("gripper", Gripper()); },
       "[zantic::uvo::Tool::Add] The specified tool [gripper] already exists"},
      {"Update", [&] { tool_.Update("Gripper", Gripper()); },
       "[zantic::uvo::Tool::Update] The specified tool [Gripper] does not exist"},
      {"Remove", [&] { tool_.Remove("camera"); }, "[zantic::uvo::Tool::Remove] The specified tool [camera] does not exist"},
      {"Switch", [&] { tool_.Switch(""); }, "[zantic::uvo::Tool::Switch] The specified tool [] does not exist"},
      {"params", [&] { (void)tool_.params("flange"); },
       "[zantic::uvo::Tool::params] The specified tool [flange] does not exist"},
  };
  for (const auto& c : cases) {
    sim_->log().Clear();
    EXPECT_EQ(MessageOf<std::invalid_argument>(c.call), c.message) << c.what;
    EXPECT_EQ(ReceivedCommands(), Commands{36}) << c.what;
  }
}

// A name cut at its zero byte on the wire would name another tool.
TEST_F(ToolTest, ANameWithAZeroByteIsRefusedAfterTheModeAndBeforeAnyRequest) {
  // The s suffix keeps the embedded zero byte. A plain literal would stop at it and yield
  // "Flange", which exists.
  const std::string name = "Flange\0gripper"s;
  const struct {
    std::string what;
    std::function<void()> call;
  } cases[] = {
      {"params", [&] { (void)tool_.params(name); }},  {"Add", [&] { tool_.Add(name, Gripper()); }},
      {"Update", [&] { tool_.Update(name, Gripper()); }}, {"Remove", [&] { tool_.Remove(name); }},
      {"Switch", [&] { tool_.Switch(name); }},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MessageOf<std::invalid_argument>(c.call),
              "[zantic::uvo::Tool::" + c.what + "] Input parameter [name] contains a zero byte");
  }
  // The zero-byte check runs before the existence list, so not even command 36 is sent.
  EXPECT_TRUE(ReceivedCommands().empty());
  // Outside IDLE, Add reports the mode rather than the zero byte, so the mode check comes first.
  EnterMode(sim::modes::kNrtPlanExecution);
  EXPECT_EQ(MessageOf<std::logic_error>([&] { tool_.Add(name, Gripper()); }),
            "[zantic::uvo::Tool::Add] Robot is not in IDLE mode");
  EXPECT_TRUE(ReceivedCommands().empty());
}

// 1e300 would reach the robot as an infinite 32-bit real.
TEST_F(ToolTest, AValueThatIsNoFinite32BitRealIsRefusedBeforeAnyRequest) {
  // 1e300 overflows a float to infinity, and NaN is never a finite value. Both are refused before
  // the existence list is requested.
  ToolParams heavy = Gripper();
  heavy.mass = 1e300;
  ToolParams lost_tcp = Gripper();
  lost_tcp.tcp_location[3] = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(MessageOf<std::invalid_argument>([&] { tool_.Add("heavy", heavy); }),
            "[zantic::uvo::Tool::Add] Input parameter [params] contains value outside the valid range");
  EXPECT_EQ(MessageOf<std::invalid_argument>([&] { tool_.Update("Flange", lost_tcp); }),
            "[zantic::uvo::Tool::Update] Input parameter [params] contains value outside the valid range");
  EXPECT_TRUE(ReceivedCommands().empty());
}

// Removing Flange is refused with a logic_error even in IDLE, before the mode check and before any
// request.
TEST_F(ToolTest, CommandsOutsideIdleAndTheRemovalOfFlangeSendNothing) {
  EXPECT_EQ(MessageOf<std::logic_error>([&] { tool_.Remove("Flange"); }),
            "[zantic::uvo::Tool::Remove] Removing [Flange] is not allowed");
  EXPECT_TRUE(ReceivedCommands().empty());

  EnterMode(sim::modes::kNrtPlanExecution);
  const struct {
    std::string what;
    std::function<void()> call;
  } cases[] = {
      {"Add", [&] { tool_.Add("gripper", Gripper()); }},
      {"Update", [&] { tool_.Update("Flange", Gripper()); }},
      {"Remove", [&] { tool_.Remove("Flange"); }},
      {"Switch", [&] { tool_.Switch("Flange"); }},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MessageOf<std::logic_error>(c.call), "[zantic::uvo::Tool::" + c.what + "] Robot is not in IDLE mode");
  }
  EXPECT_TRUE(ReceivedCommands().empty());
}

// When the list (36) fails, Switch and params(name) report the tag of exist, because they go
// through exist first.
TEST_F(ToolTest, FailedRequestsAreReportedWithTheOperationsTag) {
  auto& faults = sim_->faults(sim::Service::kUvo);
  faults.SetFailure(36, true);
  EXPECT_EQ(MessageOf<std::runtime_error>([&] { (void)tool_.list(); }),
            "[zantic::uvo::Tool::list] No reply from the robot");
  EXPECT_EQ(MessageOf<std::runtime_error>([&] { (void)tool_.exist("Flange"); }),
            "[zantic::uvo::Tool::exist] No reply from the robot");
  EXPECT_EQ(MessageOf<std::runtime_error>([&] { tool_.Switch("Flange"); }),
            "[zantic::uvo::Tool::exist] No reply from the robot");
  EXPECT_EQ(MessageOf<std::runtime_error>([&] { (void)tool_.params("Flange"); }),
            "[zantic::uvo::Tool::exist] No reply from the robot");
  faults.SetFailure(36, false);

  // Command 34 serves both name() and params() without a name, so one failure breaks both.
  faults.SetFailure(34, true);
  EXPECT_EQ(MessageOf<std::runtime_error>([&] { (void)tool_.name(); }),
            "[zantic::uvo::Tool::name] No reply from the robot");
  EXPECT_EQ(MessageOf<std::runtime_error>([&] { (void)tool_.params(); }),
            "[zantic::uvo::Tool::params] No reply from the robot");
  // With 36 restored, params(name) gets past exist and fails on 35 under its own tag.
  faults.SetFailure(35, true);
  EXPECT_EQ(MessageOf<std::runtime_error>([&] { (void)tool_.params("Flange"); }),
            "[zantic::uvo::Tool::params] No reply from the robot");
  // Command 30 failing is reported as undelivered, not as no reply.
  faults.SetFailure(30, true);
  EXPECT_EQ(MessageOf<std::runtime_error>([&] { tool_.Add("gripper", Gripper()); }),
            "[zantic::uvo::Tool::Add] Failed to deliver the request");
  faults.SetFailure(33, true);
  EXPECT_EQ(MessageOf<std::runtime_error>([&] { tool_.Switch("Flange"); }),
            "[zantic::uvo::Tool::Switch] Failed to deliver the request");
}

// The order matters: gripper is added first so that Update, Switch and Remove find it, and Remove
// runs last. Each call must take at least 100 ms.
TEST_F(ToolTest, EachToolChangeWaitsForTheRobotToTakeItIn) {
  const struct {
    std::string command;
    std::function<void()> call;
  } cases[] = {
      {"Add", [&] { tool_.Add("gripper", Gripper()); }},
      {"Update", [&] { tool_.Update("gripper", Gripper()); }},
      {"Switch", [&] { tool_.Switch("gripper"); }},
      {"Remove", [&] { tool_.Remove("gripper"); }},
  };
  for (const auto& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    c.call();
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms) << c.command;
  }
}

// The payload identification end to end: the plan runs on the simulated
// robot for 600 ms, command 37 brings the payload.
class PayloadIdentificationTest : public ToolTest {
 protected:
  // Every plan on this suite's robot runs for 600 ms.
  static void SetUpTestSuite() {
    sim::SimOptions options;
    options.plan_duration = 600ms;
    StartRobot(options);
  }
  /// The texts of the plan requests (command 22) received since the test began.
  static std::vector<std::string> PlansStarted() {
    std::vector<std::string> plans;
    for (const sim::RequestRecord& request : sim_->log().Requests(sim::Service::kUvo, 22)) {
      plans.push_back(request.text);
    }
    return plans;
  }
  /// The modes requested (command 7) since the test began, in order.
  static std::vector<std::int32_t> ModesRequested() {
    std::vector<std::int32_t> modes;
    for (const sim::RequestRecord& request : sim_->log().Requests(sim::Service::kUvo, 7)) {
      // A mode request without an int is recorded as -1, so it still shows up in the sequence.
      modes.push_back(request.ints.empty() ? -1 : request.ints.front());
    }
    return modes;
  }
  /// The payload identification with a bound of its own: with a plan of
  /// 600 ms and looks a second apart it ends within a few seconds. One still
  /// waiting after 10 s fails the test, and the robot then reports itself no
  /// longer busy to end the wait.
  ToolParams Identify(bool tool_mounted) {
    // The third callable runs only when the bound is hit. It marks the robot not busy so the
    // pending calibration can end.
    return zantic::test::EndsWithin(
        10s, [this, tool_mounted] { return tool_.CalibratePayloadParams(tool_mounted); },
        [] { sim_->SetBusy(false); });
  }
};

// With no tool mounted, the sequence is a mode request, the NoTool plan with int 0, the result
// request (37), then a second mode request. The payload's TCP is zero even though the simulated
// result holds a nonzero pose.
TEST_F(PayloadIdentificationTest, RunsThePlanWithoutToolAndReturnsThePayloadWithAnAllZeroTcp) {
  sim_->WithState([](sim::SimState& state) {
    state.tools.identified_payload.tcp_pose = {0.1F, 0.2F, 0.3F, 1.0F, 0.0F, 0.0F, 0.0F};
  });
  const ToolParams payload = Identify(false);

  EXPECT_EQ(ReceivedCommands(), (Commands{7, 22, 37, 7}));
  EXPECT_EQ(ModesRequested(), (std::vector<std::int32_t>{7, 1}));
  EXPECT_EQ(PlansStarted(), std::vector<std::string>{"PLAN-ToolDynCaliNoTool-UVO"});
  EXPECT_EQ(LastRequest(22).ints, std::vector<std::int32_t>{0});
  const sim::SimTool expected = sim::PayloadCalibrationResult();
  // The expected values are the simulator's floats widened to double, since the result travels as
  // floats.
  EXPECT_EQ(payload.mass, static_cast<double>(expected.mass));
  EXPECT_EQ(payload.center_of_mass[2], static_cast<double>(expected.center_of_mass[2]));
  EXPECT_EQ(payload.inertia[0], static_cast<double>(expected.inertia[0]));
  EXPECT_EQ(payload.tcp_location, (std::array<double, 7>{}));
  // Polls until the robot reports IDLE after the calibration.
  EXPECT_TRUE(zantic::test::WaitUntil([] { return robot_->mode() == Mode::IDLE; }));
}

// A strike is armed 100 ms into the 600 ms plan. Each kind ends the calibration with its own
// message, and no result request (37) or second mode request follows. Only kFault leaves the robot
// faulted.
TEST_F(PayloadIdentificationTest, AFaultAStopOrAModeChangeDuringThePlanEndsItWithoutResultOrStop) {
  using Kind = sim::TaskFault::Kind;
  const std::string tag = "[zantic::uvo::Tool::CalibratePayloadParams] ";
  const struct {
    Kind strike;
    std::string message;
    bool faulty;
  } cases[] = {
      {Kind::kFault, tag + "Fault occurred during the calibration", true},
      {Kind::kEstop, tag + "Robot is no longer operational: E-Stop not released", false},
      {Kind::kCategory0Stop, tag + "Robot is no longer operational: Critical fault occurred", false},
      // Another client's stop ends the plan early, without a fault: what the
      // robot then holds is no identified payload.
      {Kind::kStopToIdle, tag + "Robot is no longer in control mode [NRT_PLAN_EXECUTION]", false},
  };
  for (const auto& c : cases) {
    sim_->WithState([&](sim::SimState& state) { state.task_fault.Arm(100ms, c.strike); });
    EXPECT_EQ(MessageOf<std::runtime_error>([&] { (void)Identify(true); }), c.message);
    EXPECT_EQ(PlansStarted(), std::vector<std::string>{"PLAN-ToolDynCaliWithTool-UVO"});
    EXPECT_EQ(ReceivedCommands(), (Commands{7, 22})) << c.message;
    EXPECT_EQ(robot_->fault(), c.faulty) << c.message;
    // Restore and the cleared log let the next case start in IDLE with an empty request history.
    Restore();
    sim_->log().Clear();
  }
}

TEST_F(PayloadIdentificationTest, OutsideIdleOrWithoutAResultNothingIsLeftRunning) {
  // Outside IDLE the calibration is refused before it requests a mode or a plan.
  EnterMode(sim::modes::kNrtPlanExecution);
  EXPECT_EQ(MessageOf<std::logic_error>([&] { (void)Identify(false); }),
            "[zantic::uvo::Tool::CalibratePayloadParams] Robot is not in IDLE mode");
  EXPECT_TRUE(ReceivedCommands().empty());

  EnterMode(sim::modes::kIdle);
  // With the result request failing, the test expects only the first mode request. No request back
  // to another mode is sent after the failure.
  sim_->faults(sim::Service::kUvo).SetFailure(37, true);
  EXPECT_EQ(MessageOf<std::runtime_error>([&] { (void)Identify(false); }),
            "[zantic::uvo::Tool::CalibratePayloadParams] Failed to get the calibration result");
  EXPECT_EQ(ModesRequested(), std::vector<std::int32_t>{7});
}

}  // namespace
}  // namespace zantic::uvo
