#pragma once

#include <chrono>
#include <functional>
#include <string_view>

#include "zantic/uvo/robot.hpp"

namespace zantic::uvo_impl {

// What a calibration's wait sees of the robot at one look.
struct RobotHealth {
  // The robot reports one of its fault states.
  bool fault = false;
  // The robot's real-time states stopped arriving, so that every flag read
  // from them is stale.
  bool disconnected = false;
};

// The health of `robot`: its fault flag and whether it is disconnected. A
// lite instance never tracks the connection and so never counts as
// disconnected.
RobotHealth HealthOf(const uvo::Robot& robot);

// Waits while `running()` holds, looking at once and then every `period`.
// Each look checks `health()` first and ends the wait with std::runtime_error
// "<tag of scope> Fault occurred during the calibration" on a fault, and
// "<tag of scope> Lost the connection to the robot during the calibration"
// on a disconnection, so that the wait never outlasts the robot's answers.
void WaitDuringCalibration(const std::function<bool()>& running, const std::function<RobotHealth()>& health,
                           std::chrono::milliseconds period, std::string_view scope);

}  // namespace zantic::uvo_impl
