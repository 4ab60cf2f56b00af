#pragma once

#include <memory>
#include <vector>

#include "zantic/uvo/export.hpp"
#include "zantic/uvo/ptp_config.hpp"
#include "zantic/uvo/robot.hpp"

namespace zantic::uvo {

/// Service functions of the robot: the clock-synchronisation (PTP)
/// configuration of its control box and the calibration of the joint torque
/// sensors.
///
/// The PTP operations each send one blocking request (up to three attempts
/// of 2 s) and check no control mode. The calibration starts in IDLE, drives
/// the robot through Robot's public operations (mode switches, primitives)
/// and blocks for the whole procedure. The Robot must outlive this object.
class ZANTIC_UVO_API Maintenance {
 public:
  /// Shares the connection of `robot` and takes the default calibration
  /// posture of its model; sends nothing.
  /// @throws std::runtime_error  "[zantic::uvo::Maintenance] pimpl of Robot
  ///         instance is empty" or "[zantic::uvo::Maintenance] Failed to
  ///         access Robot instance".
  /// @throws std::logic_error  "[zantic::uvo::Maintenance] Default calibration
  ///         posture of robot model [Unknown] is not specified".
  explicit Maintenance(const Robot& robot);
  virtual ~Maintenance();

  /// Not copyable (nor movable).
  Maintenance(const Maintenance&) = delete;
  /// Not assignable.
  Maintenance& operator=(const Maintenance&) = delete;

  /// The robot's PTP settings. One request; the network port is taken as the
  /// robot reports it.
  /// @throws std::runtime_error  "[zantic::uvo::Maintenance::ptp_config]
  ///         Failed to get the PTP configuration", also when the reply does
  ///         not hold exactly 3 integers and 1 text.
  [[nodiscard]] PtpConfig ptp_config() const;

  /// Sends new PTP settings and logs a warning that the control box must be
  /// rebooted for them to take effect. One request.
  /// @param config  `network_port` one of the three enumerators; `time_zone`
  ///        not empty, without white space and without zero bytes ("UTC+1").
  /// @throws std::invalid_argument  "[zantic::uvo::Maintenance::SetPtpConfig]
  ///         Input parameter [config.network_port] is not a valid NetworkPort",
  ///         then "... Input parameter [config.time_zone] is empty or contains
  ///         whitespace", then "... Input parameter [config.time_zone] contains
  ///         a zero byte"; nothing is sent.
  /// @throws std::runtime_error  "[zantic::uvo::Maintenance::SetPtpConfig]
  ///         Failed to update the PTP configuration".
  void SetPtpConfig(const PtpConfig& config);

  /// Calibrates the joint torque sensors in a calibration posture. It switches
  /// the robot to NRT_PRIMITIVE_EXECUTION, moves it with the primitive "MoveJ"
  /// to the calibration posture and waits until it has reached it (looking
  /// every second), runs the primitive "caliJointStaticTorqueChannelOffset" (5
  /// s of measurement) and waits while the robot is busy, asks the robot to
  /// save the result and switches it back to IDLE (Robot::Stop). Blocks for the
  /// whole procedure, at least the move and four seconds; never call it from a
  /// control loop.
  /// @param cali_posture  Joint positions [rad], DoF entries with the external
  ///        axes first like RobotInfo's limits, each within its joint's
  ///        limits; empty: the default posture of the robot's model (arm
  ///        joints only, unchecked).
  /// @throws std::logic_error  "[zantic::uvo::Maintenance::CalibrateJointTorqueSensors]
  ///         Robot is not in IDLE mode".
  /// @throws std::invalid_argument  "... Size of input vector [cali_posture]
  ///         does not match robot DoF" (also for a robot with more than 7 arm
  ///         joints or 6 external axes), "... Input parameter [cali_posture]
  ///         contains value outside the valid range".
  /// @throws std::runtime_error  During the move or the measurement: "...
  ///         Fault occurred during the calibration", "... Lost the connection
  ///         to the robot during the calibration", "... Robot is no longer
  ///         operational: <status text>" (an engaged E-stop, a critical
  ///         fault), "... Robot is no longer in control mode
  ///         [NRT_PRIMITIVE_EXECUTION]" (stopped by another client or the
  ///         pendant) or "... Received corrupted data for [reachedTarget]" (a
  ///         value other than an integer); no stop is issued then. "... Failed
  ///         to save the calibration result", or what Robot::SwitchMode,
  ///         Robot::ExecutePrimitive, Robot::primitive_states and Robot::Stop
  ///         throw.
  void CalibrateJointTorqueSensors(const std::vector<double>& cali_posture = {});

  /// The implementation behind the handle; opaque to user programs.
  class Impl;

 private:
  std::unique_ptr<Impl> pimpl_;
};

}  // namespace zantic::uvo
