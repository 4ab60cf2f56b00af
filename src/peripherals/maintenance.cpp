#include "zantic/uvo/maintenance.hpp"

#include <chrono>
#include <stdexcept>
#include <thread>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/logger.hpp"
#include "peripherals/calibration_wait.hpp"
#include "peripherals/ptp_config_check.hpp"
#include "peripherals/robot_access.hpp"
#include "peripherals/torque_sensor_calibration.hpp"
#include "robot/request_errors.hpp"
#include "robot/robot_impl.hpp"

namespace zantic::uvo {
namespace {

constexpr std::string_view kCalibrationScope = "Maintenance::CalibrateJointTorqueSensors";
constexpr std::chrono::seconds kCalibrationLookPeriod{1};

// Whether the robot's primitive states report the MoveJ target as reached: a
// nonzero integer "reachedTarget"; a missing entry counts as not reached.
bool ReachedTarget(const Robot& robot) {
  const std::map<std::string, ParamValue> states = robot.primitive_states();
  const auto entry = states.find(std::string(uvo_impl::kReachedTargetState));
  return entry != states.end() && std::get<int>(entry->second) != 0;
}

}  // namespace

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

void Maintenance::CalibrateJointTorqueSensors(const std::vector<double>& cali_posture) {
  uvo_impl::RequireIdle(*pimpl_->robot, kCalibrationScope);
  Robot& robot = uvo_impl::DrivenRobot(*pimpl_);
  const JPos target = uvo_impl::CalibrationTarget(cali_posture, pimpl_->default_posture, robot.info());
  const auto health = [&robot] { return uvo_impl::HealthOf(robot); };

  robot.SwitchMode(Mode::NRT_PRIMITIVE_EXECUTION);
  robot.ExecutePrimitive(std::string(uvo_impl::kMoveJPrimitive), {{std::string(uvo_impl::kMoveJTarget), target}},
                         true);
  std::this_thread::sleep_for(kCalibrationLookPeriod);
  uvo_impl::WaitDuringCalibration([&robot] { return !ReachedTarget(robot); }, health, kCalibrationLookPeriod,
                                  kCalibrationScope);

  robot.ExecutePrimitive(std::string(uvo_impl::kTorqueOffsetPrimitive),
                         {{std::string(uvo_impl::kTorqueOffsetWaitTime), uvo_impl::kTorqueOffsetWaitSeconds}}, true);
  std::this_thread::sleep_for(kCalibrationLookPeriod);
  uvo_impl::WaitDuringCalibration([&robot] { return robot.busy(); }, health, kCalibrationLookPeriod,
                                  kCalibrationScope);
  std::this_thread::sleep_for(kCalibrationLookPeriod);
  if (robot.fault()) {
    throw std::runtime_error(uvo_impl::Tagged(kCalibrationScope, "Fault occurred during the calibration"));
  }
  uvo_impl::SaveTorqueSensorCalibration(pimpl_->client->operations_rpc);
  robot.Stop();
}

}  // namespace zantic::uvo
