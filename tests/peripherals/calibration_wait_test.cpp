// The wait of the calibration procedures and the payload plan choice,
// without a robot.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "message_of.hpp"
#include "peripherals/calibration_wait.hpp"
#include "peripherals/tool_names.hpp"

namespace zantic::uvo_impl {
namespace {

using namespace std::chrono_literals;
using test::MessageOf;

TEST(PayloadPlanName, NamesThePlanForAMountedToolOrNone) {
  EXPECT_EQ(PayloadPlanName(true), "PLAN-ToolDynCaliWithTool-UVO");
  EXPECT_EQ(PayloadPlanName(false), "PLAN-ToolDynCaliNoTool-UVO");
}

// A robot that can go on with a procedure in NRT_PLAN_EXECUTION.
constexpr RobotHealth kHealthy{false, false, uvo::OperationalStatus::READY, uvo::Mode::NRT_PLAN_EXECUTION};

RobotHealth With(uvo::OperationalStatus status, uvo::Mode mode) {
  RobotHealth look = kHealthy;
  look.status = status;
  look.mode = mode;
  return look;
}

TEST(CalibrationWait, EndsOnceTheRobotIsDoneLookingAgainWhileItRuns) {
  int looks = 0;
  WaitDuringCalibration([&] { return ++looks < 3; }, [] { return kHealthy; }, uvo::Mode::NRT_PLAN_EXECUTION, 1ms,
                        "Tool::CalibratePayloadParams");
  EXPECT_EQ(looks, 3);
}

TEST(CalibrationWait, AFaultALostConnectionAStoppedRobotOrAnotherModeEndsItWithAnError) {
  using uvo::Mode;
  using uvo::OperationalStatus;
  const std::string tag = "[zantic::uvo::Tool::CalibratePayloadParams] ";
  const struct {
    RobotHealth health;
    std::string message;
  } cases[] = {
      {{true, false, OperationalStatus::READY, Mode::NRT_PLAN_EXECUTION}, tag + "Fault occurred during the calibration"},
      {{false, true, OperationalStatus::READY, Mode::NRT_PLAN_EXECUTION},
       tag + "Lost the connection to the robot during the calibration"},
      {{true, true, OperationalStatus::MINOR_FAULT, Mode::IDLE}, tag + "Fault occurred during the calibration"},
      {{false, true, OperationalStatus::UNKNOWN, Mode::NRT_PLAN_EXECUTION},
       tag + "Lost the connection to the robot during the calibration"},
      {With(OperationalStatus::ESTOP_NOT_RELEASED, Mode::NRT_PLAN_EXECUTION),
       tag + "Robot is no longer operational: E-Stop not released"},
      {With(OperationalStatus::CRITICAL_FAULT, Mode::IDLE), tag + "Robot is no longer operational: Critical fault occurred"},
      {With(OperationalStatus::UNKNOWN, Mode::NRT_PLAN_EXECUTION), tag + "Robot is no longer operational: Unknown status"},
      {With(OperationalStatus::READY, Mode::IDLE), tag + "Robot is no longer in control mode [NRT_PLAN_EXECUTION]"},
      {With(OperationalStatus::IN_REDUCED_STATE, Mode::NRT_PRIMITIVE_EXECUTION),
       tag + "Robot is no longer in control mode [NRT_PLAN_EXECUTION]"},
  };
  for (const auto& c : cases) {
    // Healthy for two looks, then busy with the health of the case, which
    // the third look must refuse. A wait that goes on past it sees the robot
    // done many looks later, so that it fails here instead of hanging.
    constexpr int kLooksUntilDone = 50;
    int looks = 0;
    try {
      WaitDuringCalibration([&] { return looks < kLooksUntilDone; }, [&] { return ++looks < 3 ? kHealthy : c.health; },
                            Mode::NRT_PLAN_EXECUTION, 1ms, "Tool::CalibratePayloadParams");
      ADD_FAILURE() << "the wait went on past the third look";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(error.what(), c.message);
    }
    EXPECT_EQ(looks, 3);
  }
}

TEST(CalibrationWait, TheReducedStateLetsItGoOn) {
  EXPECT_NO_THROW(RequireHealthy(With(uvo::OperationalStatus::IN_REDUCED_STATE, uvo::Mode::NRT_PRIMITIVE_EXECUTION),
                                 uvo::Mode::NRT_PRIMITIVE_EXECUTION, "Maintenance::CalibrateJointTorqueSensors"));
}

TEST(CalibrationWait, TheRobotIsLookedAtAfterItWasSeenDoneSoThatAStopDoesNotPassForTheEnd) {
  // A stop from elsewhere ends the task and leaves the mode at once: the
  // look that sees the robot done must see it stopped too.
  bool stopped = false;
  const auto running = [&] {
    stopped = true;
    return false;
  };
  const auto health = [&] { return stopped ? With(uvo::OperationalStatus::READY, uvo::Mode::IDLE) : kHealthy; };
  EXPECT_EQ(MessageOf<std::runtime_error>([&] {
              WaitDuringCalibration(running, health, uvo::Mode::NRT_PLAN_EXECUTION, 1ms,
                                    "Tool::CalibratePayloadParams");
            }),
            "[zantic::uvo::Tool::CalibratePayloadParams] Robot is no longer in control mode [NRT_PLAN_EXECUTION]");
}

TEST(CalibrationWait, AFaultFoundWhenTheRobotIsNoLongerBusyIsReportedToo) {
  EXPECT_THROW(WaitDuringCalibration([] { return false; }, [] { return RobotHealth{true, false}; },
                                     uvo::Mode::NRT_PRIMITIVE_EXECUTION, 1ms,
                                     "Maintenance::CalibrateJointTorqueSensors"),
               std::runtime_error);
}

}  // namespace
}  // namespace zantic::uvo_impl
