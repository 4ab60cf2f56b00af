#pragma once

#include <memory>
#include <string>

#include "zantic/uvo/data.hpp"
#include "zantic/uvo/export.hpp"
#include "zantic/uvo/gripper_params.hpp"
#include "zantic/uvo/robot.hpp"

namespace zantic::uvo {

/// Drives one gripper among the robot's devices (see Device).
///
/// Enable a gripper by its device name first; that also reads its limits.
/// The actions then send device commands whose values are kept 0.0001 inside
/// the gripper's limits (a limit itself is accepted and sent 0.0001 inside
/// it). Only one gripper is enabled at a time per object. Every operation but
/// states() sends blocking requests (up to three attempts of 2 s each) and
/// holds the object's lock meanwhile, so one object performs one operation
/// at a time; states() reads the latest real-time states and may be polled
/// while an action runs. A Gripper shares the robot's connection and keeps
/// working after its Robot is destroyed.
class ZANTIC_UVO_API Gripper {
 public:
  /// Fetches the robot's device list (one blocking request); no gripper is
  /// enabled afterwards.
  /// @throws std::runtime_error  The construction errors of Device, with the
  ///         Device tag ("[zantic::uvo::Device] Failed to initialize device list").
  explicit Gripper(const Robot& robot);

  virtual ~Gripper();
  /// Not copyable (nor movable).
  Gripper(const Gripper&) = delete;
  /// Not assignable.
  Gripper& operator=(const Gripper&) = delete;

  /// Enables the gripper `name` and reads its limits (blocking requests).
  /// Once the robot has accepted the enable command the gripper counts as
  /// enabled, even when its limits then cannot be read: Disable() is the way
  /// back. Such a gripper is partly read, and params() cannot show it: after
  /// "Failed to fetch gripper parameters" it holds an empty name and zeros;
  /// after "Failed to parse gripper parameters" the name and the limits read
  /// before the first one missing or not a real (in the order max_width,
  /// min_width, max_force, min_force, max_vel, min_vel), and zeros for the
  /// rest, which look like limits of 0. Grasp() and Move() refuse every value
  /// until an Enable() after Disable() has read every limit.
  /// @throws std::logic_error  A gripper is enabled already (nothing sent).
  /// @throws std::invalid_argument  `name` contains a zero byte or is not one
  ///         of the robot's devices (nothing sent).
  /// @throws std::runtime_error  The enable command failed ("Failed to deliver
  ///         the request"), the parameters could not be read ("Failed to fetch
  ///         gripper parameters") or lack a limit given as a real ("Failed to
  ///         parse gripper parameters").
  void Enable(const std::string& name);

  /// Disables the enabled gripper and forgets it and its limits (blocking
  /// request). On failure it stays enabled.
  /// @throws std::logic_error  No gripper is enabled.
  /// @throws std::runtime_error  "Failed to deliver the request".
  void Disable();

  /// Initialises the enabled gripper (blocking request).
  /// @throws std::logic_error  No gripper is enabled.
  /// @throws std::runtime_error  "Failed to deliver the request".
  void Init();

  /// Closes the fingers until they grasp with `force` (blocking request; the
  /// fingers then move on their own).
  /// @param force  Grasping force within [min_force, max_force] of params().
  /// @throws std::logic_error  No gripper is enabled (checked first).
  /// @throws std::invalid_argument  `force` is outside its range or NaN, the
  ///         range is narrower than 0.0002, or the last Enable did not read
  ///         every limit (nothing is sent to a partly read gripper).
  /// @throws std::runtime_error  "Failed to deliver the request".
  void Grasp(double force);

  /// Moves the fingers to `width` (blocking request; the fingers then move on
  /// their own).
  /// @param width  Target width within [min_width, max_width].
  /// @param velocity  Finger velocity within [min_vel, max_vel].
  /// @param force_limit  Largest force on the way, within [min_force, max_force].
  /// @throws std::logic_error  No gripper is enabled (checked first).
  /// @throws std::invalid_argument  A value is outside its range or NaN, its
  ///         range is narrower than 0.0002, or the last Enable did not read
  ///         every limit (nothing is sent to a partly read gripper); the first
  ///         in parameter order is named.
  /// @throws std::runtime_error  "Failed to deliver the request".
  void Move(double width, double velocity, double force_limit);

  /// Stops the fingers where states() last saw them, at the smallest velocity
  /// (blocking request).
  /// @throws std::logic_error  No gripper is enabled.
  /// @throws std::runtime_error  "Failed to deliver the request".
  void Stop();

  /// The limits of the enabled gripper (empty name and zeros when none).
  /// Answers locally, after any operation in flight. After an Enable() that
  /// left the gripper partly read ("Failed to fetch gripper parameters" or
  /// "Failed to parse gripper parameters"), the limits it did not read are 0,
  /// which cannot be told from limits of 0 that the gripper reports (see
  /// Enable()): trust them only after an Enable() that returned. Stop() still
  /// sends to such a gripper, with the velocity 0.0001 (min_vel, read last,
  /// is then 0).
  [[nodiscard]] GripperParams params() const;

  /// The gripper's latest width, force and motion flag from the robot's
  /// real-time states. Answers locally, takes no lock of the object and needs
  /// no enabled gripper.
  [[nodiscard]] GripperStates states() const;

  /// The implementation behind the handle; opaque to user programs.
  class Impl;

 private:
  std::unique_ptr<Impl> pimpl_;
};

}  // namespace zantic::uvo
