// Plans of one connected Robot against the simulated robot's plan library.
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "comma_locale.hpp"
#include "message_of.hpp"
#include "sim_robot_suite.hpp"
#include "zantic/sim/task_runner.hpp"

namespace zantic::uvo {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using test::MessageOf;
using zantic::test::WaitUntil;

// The fixture supplies robot_, sim_ and the request log helpers. robot_ is used inside captureless
// lambdas, so it cannot be a non-static member.
class RobotPlansTest : public test::SimRobotSuite {};

// plan_list answers in the default mode and in primitive mode. When request 23 fails, the error
// names plan_list.
TEST_F(RobotPlansTest, PlanListAnswersInAnyMode) {
  EXPECT_EQ(robot_->plan_list(), sim::TaskRunner::StoredPlans());
  EnterMode(Mode::NRT_PRIMITIVE_EXECUTION);
  EXPECT_EQ(robot_->plan_list(), sim::TaskRunner::StoredPlans());
  sim_->faults(sim::Service::kUvo).SetFailure(23, true);
  EXPECT_EQ(MessageOf<std::runtime_error>([] { (void)robot_->plan_list(); }),
            "[zantic::uvo::Robot::plan_list] No reply from the robot");
}

TEST_F(RobotPlansTest, APlanRunsStepsAtItsBreakpointPausesAndStops) {
  EnterMode(Mode::NRT_PLAN_EXECUTION);
  robot_->SetBreakpointMode(true);
  // The plan is picked by index 1 from the stored list, so request 22 carries that plan's name as
  // text. Its single integer follows the second argument (0 when false, as in the next test).
  robot_->ExecutePlan(1U, true, false);
  const std::string plan = sim::TaskRunner::StoredPlans()[1];
  ASSERT_EQ(Requests(22).size(), 1U);
  EXPECT_EQ(Requests(22)[0].text, plan);
  EXPECT_EQ(Requests(22)[0].ints, std::vector<std::int32_t>{1});
  // After SetBreakpointMode(true), the last request 27 carries 1; after SetBreakpointMode(false)
  // below it carries 0.
  EXPECT_EQ(Requests(27).back().ints, std::vector<std::int32_t>{1});

  // Before the step, plan_info shows the assigned plan waiting at its breakpoint with the default
  // velocity scale of 100.
  PlanInfo info = robot_->plan_info();
  EXPECT_EQ(info.assigned_plan_name, plan);
  EXPECT_TRUE(info.waiting_for_step);
  EXPECT_EQ(info.velocity_scale, 100.0);
  robot_->StepBreakpoint();
  EXPECT_FALSE(robot_->plan_info().waiting_for_step);
  EXPECT_TRUE(WaitUntil([] { return robot_->busy(); }));

  // Pausing and resuming a running plan each send exactly one request.
  robot_->PausePlan(true);
  robot_->PausePlan(false);
  EXPECT_EQ(Requests(24).size(), 1U);
  EXPECT_EQ(Requests(25).size(), 1U);
  // Stopping makes busy() turn false and clears the assigned plan name.
  robot_->StopPlan();
  EXPECT_TRUE(WaitUntil([] { return !robot_->busy(); }));
  EXPECT_EQ(robot_->plan_info().assigned_plan_name, "");
  robot_->SetBreakpointMode(false);
  EXPECT_EQ(Requests(27).back().ints, std::vector<std::int32_t>{0});
  EXPECT_EQ(Requests(26).size(), 1U);
  EXPECT_EQ(Requests(28).size(), 1U);
}

TEST_F(RobotPlansTest, APlanKeepsTheRobotBusyUntilItEnds) {
  EnterMode(Mode::NRT_PLAN_EXECUTION);
  // Selecting the plan by name gives the same request with integer 0. busy() goes true and then
  // false on its own once the plan ends; WaitUntil polls for each.
  robot_->ExecutePlan(sim::TaskRunner::StoredPlans()[0], false, false);
  EXPECT_EQ(Requests(22).back().ints, std::vector<std::int32_t>{0});
  EXPECT_TRUE(WaitUntil([] { return robot_->busy(); }));
  EXPECT_EQ(robot_->plan_info().assigned_plan_name, sim::TaskRunner::StoredPlans()[0]);
  EXPECT_TRUE(WaitUntil([] { return !robot_->busy(); }));
}

TEST_F(RobotPlansTest, AnIndexBeyondTheListThrowsAfterTheListRequestAlone) {
  const std::string message = "[zantic::uvo::Robot::ExecutePlan] Input parameter [index] is outside the valid range";
  // Indices equal to the list size, one past it and near the unsigned limit are all refused after
  // exactly one request, the list fetch.
  const auto plans = static_cast<unsigned int>(sim::TaskRunner::StoredPlans().size());
  // The index is checked before the mode: IDLE does not matter yet.
  for (const unsigned int index : {plans, plans + 1, 4000000000U}) {
    const std::uint64_t before = TotalRequests();
    EXPECT_EQ(MessageOf<std::invalid_argument>([index] { robot_->ExecutePlan(index, false, false); }), message);
    EXPECT_EQ(TotalRequests(), before + 1) << index;
  }
  // A reply with empty lists gives an empty plan list, so even index 0 is out of range.
  sim_->faults(sim::Service::kUvo).SetMalformed(23, sim::MalformedReply::kEmptyLists);
  EXPECT_EQ(MessageOf<std::invalid_argument>([] { robot_->ExecutePlan(0U, false, false); }), message);
  // When the list request gets no reply, the error keeps plan_list's name. Nothing is ever logged
  // for 22.
  sim_->faults(sim::Service::kUvo).SetFailure(23, true);
  EXPECT_EQ(MessageOf<std::runtime_error>([] { robot_->ExecutePlan(0U, false, false); }),
            "[zantic::uvo::Robot::plan_list] No reply from the robot");
  EXPECT_TRUE(Requests(22).empty());
}

TEST_F(RobotPlansTest, ChecksRefuseBeforeAnythingIsSent) {
  // Each operation must throw with its own name in its message, in IDLE and in primitive mode, and
  // must send nothing.
  const struct {
    const char* operation;
    std::function<void()> call;
  } operations[] = {
      {"plan_info", [] { (void)robot_->plan_info(); }},
      {"ExecutePlan", [] { robot_->ExecutePlan("PLAN-Inspect", false, false); }},
      {"PausePlan", [] { robot_->PausePlan(true); }},
      {"PausePlan", [] { robot_->PausePlan(false); }},
      {"StopPlan", [] { robot_->StopPlan(); }},
      {"SetBreakpointMode", [] { robot_->SetBreakpointMode(true); }},
      {"StepBreakpoint", [] { robot_->StepBreakpoint(); }},
  };
  for (const Mode mode : {Mode::IDLE, Mode::NRT_PRIMITIVE_EXECUTION}) {
    EnterMode(mode);
    for (const auto& op : operations) {
      const std::uint64_t before = TotalRequests();
      EXPECT_EQ(MessageOf<std::logic_error>(op.call),
                std::string("[zantic::uvo::Robot::") + op.operation + "] Robot is not in an applicable control mode");
      EXPECT_EQ(TotalRequests(), before) << op.operation;
    }
  }
  // A plan name with a zero byte would reach the robot cut short: refused
  // after the mode check, before anything is sent.
  EXPECT_EQ(MessageOf<std::logic_error>([] { robot_->ExecutePlan("PLAN-Inspect\0x"s, false, false); }),
            "[zantic::uvo::Robot::ExecutePlan] Robot is not in an applicable control mode");
  // In the right mode, a zero byte at the end, alone or at the start is refused with
  // invalid_argument before sending.
  EnterMode(Mode::NRT_PLAN_EXECUTION);
  for (const std::string& name : {"PLAN-Inspect\0x"s, "\0"s, "\0PLAN-Inspect"s}) {
    const std::uint64_t before = TotalRequests();
    EXPECT_EQ(MessageOf<std::invalid_argument>([&] { robot_->ExecutePlan(name, false, false); }),
              "[zantic::uvo::Robot::ExecutePlan] Input parameter [plan_name] contains a zero byte");
    EXPECT_EQ(TotalRequests(), before) << name.size();
  }
  // The robot is disabled in IDLE. ExecutePlan reports not operational in IDLE and in plan mode
  // alike, which puts that check ahead of the mode check.
  EnterMode(Mode::IDLE);
  // Only ExecutePlan looks at the operational status, and before the mode.
  Disable();
  const std::uint64_t before = TotalRequests();
  EXPECT_EQ(MessageOf<std::runtime_error>([] { robot_->ExecutePlan("PLAN-Inspect", false, false); }),
            "[zantic::uvo::Robot::ExecutePlan] Robot is not operational: Not enabled");
  EnterMode(Mode::NRT_PLAN_EXECUTION);
  EXPECT_EQ(MessageOf<std::runtime_error>([] { robot_->ExecutePlan("PLAN-Inspect", false, false); }),
            "[zantic::uvo::Robot::ExecutePlan] Robot is not operational: Not enabled");
  EXPECT_EQ(TotalRequests(), before);
  // SetBreakpointMode has no operational check, so it still sends its one request while the robot
  // is disabled.
  robot_->SetBreakpointMode(false);
  EXPECT_EQ(TotalRequests(), before + 1);
}

TEST_F(RobotPlansTest, RefusedRequestsRaiseTheOperationsMessages) {
  EnterMode(Mode::NRT_PLAN_EXECUTION);
  auto& faults = sim_->faults(sim::Service::kUvo);
  // Failing these four requests makes the matching operations throw the delivery message, each
  // with its own name.
  for (const std::uint16_t cmd : {22, 26, 27, 28}) {
    faults.SetFailure(cmd, true);
  }
  const struct {
    const char* message;
    std::function<void()> call;
  } cases[] = {
      {"[zantic::uvo::Robot::ExecutePlan] Failed to deliver the request",
       [] { robot_->ExecutePlan("PLAN-Inspect", false, true); }},
      {"[zantic::uvo::Robot::StopPlan] Failed to deliver the request", [] { robot_->StopPlan(); }},
      {"[zantic::uvo::Robot::SetBreakpointMode] Failed to deliver the request",
       [] { robot_->SetBreakpointMode(true); }},
      {"[zantic::uvo::Robot::StepBreakpoint] Failed to deliver the request", [] { robot_->StepBreakpoint(); }},
      // With no plan running, the robot refuses to pause or resume.
      {"[zantic::uvo::Robot::PausePlan] Failed to execute pause request", [] { robot_->PausePlan(true); }},
      {"[zantic::uvo::Robot::PausePlan] Failed to execute resume request", [] { robot_->PausePlan(false); }},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MessageOf<std::runtime_error>(c.call), c.message);
  }
  // The refused resume still reached the robot as one logged request.
  EXPECT_EQ(Requests(25).size(), 1U);
  // plan_info reads its data through request 3 of the other service; failing it there gives the
  // no-reply error.
  sim_->faults(sim::Service::kQel).SetFailure(3, true);
  EXPECT_EQ(MessageOf<std::runtime_error>([] { (void)robot_->plan_info(); }),
            "[zantic::uvo::Robot::plan_info] No reply from the robot");
}

// A user program may set a locale with a decimal comma; the robot's reals
// keep their decimal point.
TEST_F(RobotPlansTest, PlanInfoReadsTheVelocityScaleInADecimalCommaLocale) {
  const zantic::test::CommaDecimalLocales locales;
  if (!locales.cLocale()) {
    GTEST_SKIP() << "no C locale with a decimal comma can be made here";
  }
  // The simulator state is shared with later tests, so 0.5 is set for this check and 100 is
  // restored afterwards.
  sim_->WithState([](sim::SimState& state) { state.velocity_scale = 0.5; });
  EnterMode(Mode::NRT_PLAN_EXECUTION);
  EXPECT_EQ(robot_->plan_info().velocity_scale, 0.5);
  sim_->WithState([](sim::SimState& state) { state.velocity_scale = 100; });
}

TEST_F(RobotPlansTest, BlockingReturnsNoEarlierThanTheWaitAfterTheReply) {
  EnterMode(Mode::NRT_PLAN_EXECUTION);
  constexpr auto kReplyDelay = 200ms;
  // The reply to 22 is held back 200 ms. A blocking call must then return at least 300 ms after
  // that reply, so at least 500 ms after the request arrived.
  sim_->faults(sim::Service::kUvo).SetDelay(22, kReplyDelay);
  robot_->ExecutePlan("PLAN-Inspect", false, true);
  const auto returned = std::chrono::steady_clock::now();
  EXPECT_GE(returned - Requests(22).back().received, kReplyDelay + 300ms);
}

TEST_F(RobotPlansTest, ALiteInstanceSkipsOnlyTheOperationalCheck) {
  // A second Robot made with its last argument true never reads status words, so it cannot report
  // READY. Yet its ExecutePlan still sends the request.
  Robot lite(sim_->options().serial_number, {"127.0.0.1"}, false, true);
  ASSERT_NE(lite.operational_status(), OperationalStatus::READY) << "a lite instance reads no status words";
  EnterMode(Mode::NRT_PLAN_EXECUTION);
  ASSERT_TRUE(WaitUntil([&] { return lite.mode() == Mode::NRT_PLAN_EXECUTION; }));
  lite.ExecutePlan("PLAN-Inspect", false, false);
  EXPECT_EQ(Requests(22).size(), 1U);
  // Back in IDLE, the lite instance still refuses on mode and sends nothing more.
  EnterMode(Mode::IDLE);
  ASSERT_TRUE(WaitUntil([&] { return lite.mode() == Mode::IDLE; }));
  EXPECT_EQ(MessageOf<std::logic_error>([&] { lite.ExecutePlan("PLAN-Inspect", false, false); }),
            "[zantic::uvo::Robot::ExecutePlan] Robot is not in an applicable control mode");
  EXPECT_EQ(Requests(22).size(), 1U);
}

}  // namespace
}  // namespace zantic::uvo
