#pragma once

#include <chrono>
#include <functional>
#include <string_view>

#include "zantic/uvo/mode.hpp"
#include "zantic/uvo/operational_status.hpp"
#include "zantic/uvo/robot.hpp"

namespace zantic::uvo_impl {

// What a calibration's wait sees of the robot at one look.
struct RobotHealth {
  // The robot reports one of its fault states.
  bool fault = false;
  // The robot's real-time states stopped arriving, so that every flag read
  // from them is stale.
  bool disconnected = false;
  // The robot's operational status.
  uvo::OperationalStatus status = uvo::OperationalStatus::READY;
  // The control mode that the robot reports.
  uvo::Mode mode = uvo::Mode::UNKNOWN;
};

// The health of `robot`: its fault flag, whether it is disconnected, its
// operational status and its control mode. A lite instance tracks neither
// the connection nor the status words, so it never counts as disconnected
// and always as READY.
RobotHealth HealthOf(const uvo::Robot& robot);

// Throws std::runtime_error with the tag of `scope` unless `look` shows a
// robot that can go on with a procedure run in control mode `procedure_mode`,
// checking in this order: "Fault occurred during the calibration" on a fault,
// "Lost the connection to the robot during the calibration" on a
// disconnection, "Robot is no longer operational: <status text>" when the
// status is neither READY nor IN_REDUCED_STATE (an engaged E-stop, a
// category-0 stop), and "Robot is no longer in control mode [<mode name>]"
// when the robot has left `procedure_mode` (another client's or the
// pendant's stop).
void RequireHealthy(const RobotHealth& look, uvo::Mode procedure_mode, std::string_view scope);

// Waits while `running()` holds, looking at once and then every `period`.
// Each look reads `running()` first and then `health()`, which must pass
// RequireHealthy for `procedure_mode`, so that the wait never outlasts the
// robot's answers and a procedure that ended because the robot was stopped
// does not pass for one that ran to its end.
void WaitDuringCalibration(const std::function<bool()>& running, const std::function<RobotHealth()>& health,
                           uvo::Mode procedure_mode, std::chrono::milliseconds period, std::string_view scope);

}  // namespace zantic::uvo_impl
