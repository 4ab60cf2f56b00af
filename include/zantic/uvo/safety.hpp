#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "zantic/uvo/export.hpp"
#include "zantic/uvo/robot.hpp"
#include "zantic/uvo/safety_limits.hpp"

namespace zantic::uvo {

/// The robot's safety limits, for a program that knows the safety password:
/// read the model's default limits, the limits in force and the safety
/// inputs, and change the joint position limits, the normal and reduced
/// joint velocity limits and the joint output torque regulator.
///
/// The readings answer locally; each setter sends one blocking request (up
/// to three attempts of 2 s), requires the control mode IDLE and checks its
/// arguments first: nothing is sent when a check fails. Limits hold one
/// entry per arm joint (`RobotInfo::DoF_m`), in radians and radians per
/// second; a NaN value is refused. The Robot must outlive this object.
class ZANTIC_UVO_API Safety {
 public:
  /// Checks `password` (exact text and case) and takes the default limits of
  /// the robot's model; sends nothing. The password is never logged nor put
  /// into a message.
  /// @throws std::runtime_error  "[zantic::uvo::Safety] pimpl of Robot
  ///         instance is empty" or "[zantic::uvo::Safety] Failed to access
  ///         Robot instance".
  /// @throws std::invalid_argument  "[zantic::uvo::Safety] The provided
  ///         password is incorrect" (checked before the model).
  /// @throws std::logic_error  "[zantic::uvo::Safety] Default safety limits of
  ///         robot model [<model>] is not finalized" (models other than the
  ///         Varno and Dawnreach families), or "[zantic::uvo::Safety] Default
  ///         safety limits of robot model [<model>] cover <n> joints, fewer
  ///         than the robot's <DoF_m>".
  Safety(const Robot& robot, const std::string& password);
  virtual ~Safety();

  /// Not copyable (nor movable).
  Safety(const Safety&) = delete;
  /// Not assignable.
  Safety& operator=(const Safety&) = delete;

  /// The default limits of the robot's model, one entry per joint of the
  /// model's table (7, or 3 for Dawnreach); the bounds of the setters.
  /// Answers locally.
  [[nodiscard]] SafetyLimits default_limits() const;

  /// The limits in force: the robot's joint limits as read when the Robot was
  /// constructed, position limits widened by 0.0436332 rad on each side,
  /// velocity limits raised by 0.174533 rad/s. In the reduced safety state the
  /// velocity limits fill `dq_max_reduced` and `dq_max_normal` is empty;
  /// otherwise the other way round. One entry per arm joint (external axes
  /// left out). Answers locally from the latest stream data.
  [[nodiscard]] SafetyLimits current_limits() const;

  /// The robot's eight safety-input states, from the latest stream data.
  /// Answers locally.
  [[nodiscard]] std::array<bool, 8> safety_inputs() const;

  /// Sets the joint position limits [rad]. Each entry must lie within the
  /// default [q_min, q_max] of its joint (bounds included); a minimum need
  /// not lie below its maximum. One request.
  /// @throws std::logic_error  "[zantic::uvo::Safety::SetJointPositionLimits]
  ///         Robot is not in IDLE mode".
  /// @throws std::invalid_argument  "... Size of input vector [min_positions]
  ///         does not match robot DoF", the same for [max_positions], then
  ///         "... Input parameter [min_positions] contains value outside the
  ///         valid range", the same for [max_positions].
  /// @throws std::runtime_error  "... Failed to deliver the request".
  void SetJointPositionLimits(const std::vector<double>& min_positions, const std::vector<double>& max_positions);

  /// Sets the joint velocity limits of normal operation [rad/s]: each entry
  /// from 0.872665 up to the default `dq_max_normal` of its joint. One request.
  /// @throws std::logic_error  "[zantic::uvo::Safety::SetJointVelocityNormalLimits]
  ///         Robot is not in IDLE mode".
  /// @throws std::invalid_argument  "... Size of input vector [max_velocities]
  ///         does not match robot DoF" or "... Input parameter [max_velocities]
  ///         contains value outside the valid range".
  /// @throws std::runtime_error  "... Failed to deliver the request".
  void SetJointVelocityNormalLimits(const std::vector<double>& max_velocities);

  /// Sets the joint velocity limits of the reduced safety state [rad/s]:
  /// each entry from 0.872665 up to the default `dq_max_normal` (not
  /// `dq_max_reduced`) of its joint. One request.
  /// @throws std::logic_error  "[zantic::uvo::Safety::SetJointVelocityReducedLimits]
  ///         Robot is not in IDLE mode".
  /// @throws std::invalid_argument  "... Size of input vector [max_velocities]
  ///         does not match robot DoF" or "... Input parameter [max_velocities]
  ///         contains value outside the valid range".
  /// @throws std::runtime_error  "... Failed to deliver the request".
  void SetJointVelocityReducedLimits(const std::vector<double>& max_velocities);

  /// Sets the joint output torque regulator. One request.
  /// @param limiting_factor  Greater than 0, also as the 32-bit float it is
  ///        sent as (from about 1.4e-45 up to about 3.4e38).
  /// @param error_threshold  From 1 to 2147483647 (it is sent as a signed
  ///        32-bit integer).
  /// @throws std::logic_error  "[zantic::uvo::Safety::SetJointOutputTorqueRegulator]
  ///         Robot is not in IDLE mode".
  /// @throws std::invalid_argument  "... Input parameter [limiting_factor] is
  ///         not positive" (NaN and values outside the float range
  ///         included), then "... Input parameter [error_threshold] is not
  ///         positive" (values above 2147483647 included).
  /// @throws std::runtime_error  "... Failed to deliver the request".
  void SetJointOutputTorqueRegulator(double limiting_factor, unsigned int error_threshold);

  /// The implementation behind the handle; opaque to user programs.
  class Impl;

 private:
  std::unique_ptr<Impl> pimpl_;
};

}  // namespace zantic::uvo
