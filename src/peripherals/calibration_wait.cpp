#include "peripherals/calibration_wait.hpp"

#include <stdexcept>
#include <thread>

#include "robot/request_errors.hpp"

namespace zantic::uvo_impl {

RobotHealth HealthOf(const uvo::Robot& robot) {
  return RobotHealth{robot.fault(), !robot.lite() && !robot.connected()};
}

void WaitDuringCalibration(const std::function<bool()>& running, const std::function<RobotHealth()>& health,
                           std::chrono::milliseconds period, std::string_view scope) {
  while (true) {
    const RobotHealth look = health();
    if (look.fault) {
      throw std::runtime_error(Tagged(scope, "Fault occurred during the calibration"));
    }
    if (look.disconnected) {
      throw std::runtime_error(Tagged(scope, "Lost the connection to the robot during the calibration"));
    }
    if (!running()) {
      return;
    }
    std::this_thread::sleep_for(period);
  }
}

}  // namespace zantic::uvo_impl
