/*
 * Watches a running calibration procedure. HealthOf condenses a robot into a RobotHealth,
 * RequireHealthy turns an unhealthy look into an exception, and WaitDuringCalibration polls both
 * through callbacks the caller supplies until the procedure stops running. Because of the
 * callbacks, the wait loop never touches a Robot directly.
 */
#include "peripherals/calibration_wait.hpp"

#include <stdexcept>
#include <string>
#include <thread>

#include "robot/name_tables.hpp"
#include "robot/request_errors.hpp"
#include "robot/status_derivation.hpp"

namespace zantic::uvo_impl {

RobotHealth HealthOf(const uvo::Robot& robot) {
  const bool tracked = !robot.lite();
  return RobotHealth{robot.fault(), tracked && !robot.connected(),
                     tracked ? robot.operational_status() : uvo::OperationalStatus::READY, robot.mode()};
}

void RequireHealthy(const RobotHealth& look, uvo::Mode procedure_mode, std::string_view scope) {
  if (look.fault) {
    throw std::runtime_error(Tagged(scope, "Fault occurred during the calibration"));
  }
  if (look.disconnected) {
    throw std::runtime_error(Tagged(scope, "Lost the connection to the robot during the calibration"));
  }
  if (!IsOperational(look.status)) {
    throw std::runtime_error(Tagged(scope, std::string("Robot is no longer operational: ")
                                               .append(kStatusTexts.at(static_cast<std::size_t>(look.status)))));
  }
  if (look.mode != procedure_mode) {
    throw std::runtime_error(Tagged(scope, std::string("Robot is no longer in control mode [")
                                               .append(kModeNames.at(static_cast<std::size_t>(procedure_mode)))
                                               .append("]")));
  }
}

void WaitDuringCalibration(const std::function<bool()>& running, const std::function<RobotHealth()>& health,
                           uvo::Mode procedure_mode, std::chrono::milliseconds period, std::string_view scope) {
  while (true) {
    // Reading running() before health() means a robot stop that ended the procedure is already
    // visible in the health look that follows. The reverse order could see a healthy robot, then a
    // finished procedure, and return normally.
    const bool still_running = running();
    RequireHealthy(health(), procedure_mode, scope);
    // The last pass has still checked health, so a normal return means the procedure ended while
    // the robot was healthy.
    if (!still_running) {
      return;
    }
    std::this_thread::sleep_for(period);
  }
}

}  // namespace zantic::uvo_impl
