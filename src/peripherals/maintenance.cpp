/*
 * Provides the robot's maintenance operations: reading and updating the PTP configuration through
 * operations RPC requests, and a joint torque sensor calibration driven through the Robot's public
 * operations. The calibration runs a fixed sequence. It requires IDLE, switches to primitive
 * execution mode, moves with MoveJ to the calibration posture and waits until it is reached. It
 * then runs the torque offset primitive and waits until the robot is no longer busy. Finally it
 * checks health, saves the result and stops. Each wait polls once per second and is also given the
 * health check.
 */
#include "zantic/uvo/maintenance.hpp"

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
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
constexpr Mode kCalibrationMode = Mode::NRT_PRIMITIVE_EXECUTION;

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
  // AccessRobot throws on a missing Robot implementation before model() dereferences it below.
  uvo_impl::RobotAccess access = uvo_impl::AccessRobot(robot, robot.pimpl_.get(), "Maintenance");
  std::vector<double> posture = uvo_impl::DefaultCalibrationPosture(robot.pimpl_->model());
  pimpl_ = std::make_unique<Impl>(std::move(access), std::move(posture));
}

Maintenance::~Maintenance() = default;

PtpConfig Maintenance::ptp_config() const {
  PtpConfig config;
  // RequestPtpConfig fills config and reports success in the pair's first member. config is
  // returned only on success.
  if (!pimpl_->client->operations_rpc.RequestPtpConfig(config).first) {
    throw std::runtime_error(uvo_impl::Tagged("Maintenance::ptp_config", "Failed to get the PTP configuration"));
  }
  return config;
}

void Maintenance::SetPtpConfig(const PtpConfig& config) {
  // Checked locally, so settings this rejects are never sent.
  uvo_impl::CheckPtpConfig(config);
  if (!pimpl_->client->operations_rpc.SetPtpConfig(config).first) {
    throw std::runtime_error(
        uvo_impl::Tagged("Maintenance::SetPtpConfig", "Failed to update the PTP configuration"));
  }
  // Logged only after the robot has accepted the settings.
  base::Logger::instance().log(base::LogLevel::WARN,
                               "[zantic::uvo::Maintenance::SetPtpConfig] The control box needs to be rebooted for "
                               "the new PTP configuration to take effect");
}

void Maintenance::CalibrateJointTorqueSensors(const std::vector<double>& cali_posture) {
  // Checked before any mode switch or motion.
  uvo_impl::RequireIdle(*pimpl_->robot, kCalibrationScope);
  Robot& robot = uvo_impl::DrivenRobot(*pimpl_);
  // The target is computed from the given posture, the model's default and the robot info before
  // anything changes the robot's mode.
  const JPos target = uvo_impl::CalibrationTarget(cali_posture, pimpl_->default_posture, robot.info());
  const auto health = [&robot] { return uvo_impl::HealthOf(robot); };

  robot.SwitchMode(kCalibrationMode);
  robot.ExecutePrimitive(std::string(uvo_impl::kMoveJPrimitive), {{std::string(uvo_impl::kMoveJTarget), target}},
                         true);
  // The first poll comes one period after MoveJ is sent. The wait continues while the primitive
  // states do not report the target reached.
  std::this_thread::sleep_for(kCalibrationLookPeriod);
  uvo_impl::WaitDuringCalibration([&robot] { return !uvo_impl::ReachedTarget(robot.primitive_states()); }, health,
                                  kCalibrationMode, kCalibrationLookPeriod, kCalibrationScope);

  robot.ExecutePrimitive(std::string(uvo_impl::kTorqueOffsetPrimitive),
                         {{std::string(uvo_impl::kTorqueOffsetWaitTime), uvo_impl::kTorqueOffsetWaitSeconds}}, true);
  std::this_thread::sleep_for(kCalibrationLookPeriod);
  // This wait ends once busy() turns false.
  uvo_impl::WaitDuringCalibration([&robot] { return robot.busy(); }, health, kCalibrationMode, kCalibrationLookPeriod,
                                  kCalibrationScope);
  std::this_thread::sleep_for(kCalibrationLookPeriod);
  // The save below runs only if this last health check, made after one more period, returns.
  uvo_impl::RequireHealthy(health(), kCalibrationMode, kCalibrationScope);
  uvo_impl::SaveTorqueSensorCalibration(pimpl_->client->operations_rpc);
  // Reached only when every step above has returned without throwing.
  robot.Stop();
}

}  // namespace zantic::uvo
