// The wait of the calibration procedures and the payload plan choice,
// without a robot.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "peripherals/calibration_wait.hpp"
#include "peripherals/tool_names.hpp"

namespace zantic::uvo_impl {
namespace {

using namespace std::chrono_literals;

TEST(PayloadPlanName, NamesThePlanForAMountedToolOrNone) {
  EXPECT_EQ(PayloadPlanName(true), "PLAN-ToolDynCaliWithTool-UVO");
  EXPECT_EQ(PayloadPlanName(false), "PLAN-ToolDynCaliNoTool-UVO");
}

TEST(CalibrationWait, EndsOnceTheRobotIsDoneLookingAgainWhileItRuns) {
  int looks = 0;
  WaitDuringCalibration([&] { return ++looks < 3; }, [] { return RobotHealth{}; }, 1ms, "Tool::CalibratePayloadParams");
  EXPECT_EQ(looks, 3);
}

TEST(CalibrationWait, AFaultOrALostConnectionEndsItWithAnError) {
  const struct {
    RobotHealth health;
    std::string message;
  } cases[] = {
      {{true, false}, "[zantic::uvo::Tool::CalibratePayloadParams] Fault occurred during the calibration"},
      {{false, true},
       "[zantic::uvo::Tool::CalibratePayloadParams] Lost the connection to the robot during the calibration"},
      {{true, true}, "[zantic::uvo::Tool::CalibratePayloadParams] Fault occurred during the calibration"},
  };
  for (const auto& c : cases) {
    // Healthy for two looks, then the robot stays busy for ever with the
    // health of the case: the wait must still end.
    int looks = 0;
    try {
      WaitDuringCalibration([] { return true; }, [&] { return ++looks < 3 ? RobotHealth{} : c.health; }, 1ms,
                            "Tool::CalibratePayloadParams");
      ADD_FAILURE() << "the wait did not end";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(error.what(), c.message);
    }
    EXPECT_EQ(looks, 3);
  }
}

TEST(CalibrationWait, AFaultFoundWhenTheRobotIsNoLongerBusyIsReportedToo) {
  EXPECT_THROW(WaitDuringCalibration([] { return false; }, [] { return RobotHealth{true, false}; }, 1ms,
                                     "Maintenance::CalibrateJointTorqueSensors"),
               std::runtime_error);
}

}  // namespace
}  // namespace zantic::uvo_impl
