#include "zantic/uvo/maintenance.hpp"

#include <stdexcept>
#include <utility>
#include <vector>

#include "base/logger.hpp"
#include "peripherals/ptp_config_check.hpp"
#include "peripherals/robot_access.hpp"
#include "peripherals/torque_sensor_calibration.hpp"
#include "robot/request_errors.hpp"
#include "robot/robot_impl.hpp"

namespace zantic::uvo {

class ZANTIC_UVO_HIDDEN Maintenance::Impl : public uvo_impl::RobotAccess {
 public:
  Impl(uvo_impl::RobotAccess access, std::vector<double> posture)
      : RobotAccess(std::move(access)), default_posture(std::move(posture)) {}
  virtual ~Impl() = default;

  // The calibration posture of the robot's model [rad], arm joints only.
  const std::vector<double> default_posture;
};

Maintenance::Maintenance(const Robot& robot) {
  uvo_impl::RobotAccess access = uvo_impl::AccessRobot(robot, robot.pimpl_.get(), "Maintenance");
  std::vector<double> posture = uvo_impl::DefaultCalibrationPosture(robot.pimpl_->model());
  pimpl_ = std::make_unique<Impl>(std::move(access), std::move(posture));
}

Maintenance::~Maintenance() = default;

PtpConfig Maintenance::ptp_config() const {
  PtpConfig config;
  if (!pimpl_->client->operations_rpc.RequestPtpConfig(config).first) {
    throw std::runtime_error(uvo_impl::Tagged("Maintenance::ptp_config", "Failed to get the PTP configuration"));
  }
  return config;
}

void Maintenance::SetPtpConfig(const PtpConfig& config) {
  uvo_impl::CheckPtpConfig(config);
  if (!pimpl_->client->operations_rpc.SetPtpConfig(config).first) {
    throw std::runtime_error(
        uvo_impl::Tagged("Maintenance::SetPtpConfig", "Failed to update the PTP configuration"));
  }
  base::Logger::instance().log(base::LogLevel::WARN,
                               "[zantic::uvo::Maintenance::SetPtpConfig] The control box needs to be rebooted for "
                               "the new PTP configuration to take effect");
}

}  // namespace zantic::uvo
