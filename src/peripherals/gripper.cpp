/*
 * Drives one gripper at a time through the robot's generic Device interface. Enable picks a
 * gripper by name and reads its width, force and velocity limits into GripperParams; Init, Grasp,
 * Move and Stop then check their arguments against those limits and send them to that device as
 * key-value commands. Enable, Disable, Init, Grasp, Move, Stop and params() each hold the Impl's
 * lock for their whole run, so these operations never interleave. Device errors are rethrown with
 * the gripper's scope and wording. Disable clears the name and limits, and Enable requires that
 * before another gripper can be chosen.
 */
#include "zantic/uvo/gripper.hpp"

#include <map>
#include <mutex>
#include <stdexcept>

#include "peripherals/gripper_limits.hpp"
#include "peripherals/robot_access.hpp"
#include "robot/argument_checks.hpp"
#include "robot/request_errors.hpp"
#include "zantic/uvo/device.hpp"

namespace zantic::uvo {
namespace {

using uvo_impl::Tagged;

// The device command keys of a gripper.
const std::string kInitKey = "isInit";
const std::string kWidthKey = "targetWidth";
const std::string kVelocityKey = "targetVel";
const std::string kForceKey = "targetForce";

}  // namespace

// The gripper's own Device, the enabled gripper and its limits, guarded by a
// recursive lock that each operation holds from start to end.
class ZANTIC_UVO_HIDDEN Gripper::Impl {
 public:
  // Builds the Device first, so that its construction errors carry the
  // Device tag, then takes its own share of the client root.
  Impl(const Robot& robot, const Robot::Impl* robot_impl) : device(robot) {
    client = uvo_impl::SharedClientOf(robot_impl, "Gripper");
  }
  virtual ~Impl() = default;

  // An empty name means no gripper is enabled. Every command checks this before it touches params
  // or the Device.
  void RequireEnabled(std::string_view scope) const {
    if (enabled_gripper.empty()) {
      throw std::logic_error(Tagged(scope, "No gripper enabled"));
    }
  }

  // Throws the range error of `parameter` unless `value` lies within [lo, hi]
  // of limits that the last Enable read, all of them: a partly read gripper
  // has no range to trust (an unread minimum stays 0).
  void RequireInRange(double value, double lo, double hi, std::string_view parameter, std::string_view scope) const {
    // NaN fails WithinRange, so a NaN argument gets this same range error.
    if (!limits_read || !uvo_impl::WithinRange(value, lo, hi)) {
      throw std::invalid_argument(
          Tagged(scope, std::string("Input parameter [").append(parameter).append("] is outside the valid range")));
    }
  }

  // Sends a command to the enabled gripper, its Device errors told in terms
  // of the gripper.
  void Send(const std::map<std::string, DeviceParamValue>& command, std::string_view scope) {
    // Each Device error type maps to a gripper message. invalid_argument is caught first because
    // it derives from logic_error; caught later, it would be reported as "not enabled".
    try {
      device.Command(enabled_gripper, command);
    } catch (const std::invalid_argument&) {
      throw std::invalid_argument(Tagged(scope, "Gripper [" + enabled_gripper + "] does not exist"));
    } catch (const std::logic_error&) {
      throw std::logic_error(Tagged(scope, "Gripper [" + enabled_gripper + "] is not enabled yet"));
    } catch (const std::runtime_error&) {
      throw std::runtime_error(Tagged(scope, "Failed to deliver the request"));
    }
  }

  // Shared ownership keeps the client root alive as long as this Impl exists. states() reads from
  // it.
  std::shared_ptr<uvo_impl::UVOClient> client;
  Device device;
  // Empty while no gripper is enabled.
  std::string enabled_gripper;
  // Limits of the enabled gripper. They are default values after Disable and may be partly filled
  // after a failed Enable.
  GripperParams params;
  // Whether the last Enable read every limit into `params`.
  bool limits_read = false;
  mutable std::recursive_mutex mutex;
};

// The Device is built from the Robot before the Robot's Impl pointer is checked, so a Device
// construction error is raised first.
Gripper::Gripper(const Robot& robot) : pimpl_(std::make_unique<Impl>(robot, robot.pimpl_.get())) {}

Gripper::~Gripper() = default;

void Gripper::Enable(const std::string& name) {
  constexpr std::string_view kScope = "Gripper::Enable";
  const std::lock_guard lock(pimpl_->mutex);
  // This runs before the name check, so a second Enable fails without contacting the robot.
  if (!pimpl_->enabled_gripper.empty()) {
    throw std::logic_error(Tagged(kScope, "Gripper [" + pimpl_->enabled_gripper +
                                              "] is currently enabled and needs to be disabled before another "
                                              "gripper can be enabled"));
  }
  uvo_impl::RequireNoZeroByte(name, kScope, "name");
  try {
    pimpl_->device.Enable(name);
  } catch (const std::invalid_argument&) {
    throw std::invalid_argument(Tagged(kScope, "The specified gripper [" + name + "] does not exist"));
  } catch (const std::runtime_error&) {
    throw std::runtime_error(Tagged(kScope, "Failed to deliver the request"));
  }
  // The name is recorded as soon as the device accepts it. If reading the limits below fails, the
  // gripper stays enabled with limits_read false, and every range-checked command then fails until
  // Disable.
  pimpl_->enabled_gripper = name;
  std::map<std::string, DeviceParamData> device_params;
  try {
    device_params = pimpl_->device.params(name);
  } catch (const std::runtime_error&) {
    throw std::runtime_error(Tagged(kScope, "Failed to fetch gripper parameters"));
  }
  pimpl_->params.name = name;
  pimpl_->limits_read = uvo_impl::ReadGripperLimits(device_params, pimpl_->params);
  if (!pimpl_->limits_read) {
    throw std::runtime_error(Tagged(kScope, "Failed to parse gripper parameters"));
  }
}

void Gripper::Disable() {
  constexpr std::string_view kScope = "Gripper::Disable";
  const std::lock_guard lock(pimpl_->mutex);
  pimpl_->RequireEnabled(kScope);
  // This reference into enabled_gripper stays valid until the clear below. The clear runs only
  // after the device has disabled the gripper, so a failure leaves the name and limits as they
  // were.
  const std::string& name = pimpl_->enabled_gripper;
  try {
    pimpl_->device.Disable(name);
  } catch (const std::invalid_argument&) {
    throw std::invalid_argument(Tagged(kScope, "Gripper [" + name + "] does not exist"));
  } catch (const std::runtime_error&) {
    throw std::runtime_error(Tagged(kScope, "Failed to deliver the request"));
  }
  pimpl_->enabled_gripper.clear();
  // Reset so that a later gripper does not start with the old limits.
  pimpl_->params = GripperParams{};
  pimpl_->limits_read = false;
}

void Gripper::Init() {
  constexpr std::string_view kScope = "Gripper::Init";
  const std::lock_guard lock(pimpl_->mutex);
  pimpl_->RequireEnabled(kScope);
  pimpl_->Send({{kInitKey, true}}, kScope);
}

void Gripper::Grasp(double force) {
  constexpr std::string_view kScope = "Gripper::Grasp";
  const std::lock_guard lock(pimpl_->mutex);
  pimpl_->RequireEnabled(kScope);
  const GripperParams& p = pimpl_->params;
  pimpl_->RequireInRange(force, p.min_force, p.max_force, "force", kScope);
  // With force limits 0 to 100, a force of 0 passes the check and is sent as 0.0001, and 100 is
  // sent as 99.9999. A force of 50 is sent unchanged.
  pimpl_->Send({{kForceKey, uvo_impl::InsideRange(force, p.min_force, p.max_force)}}, kScope);
}

void Gripper::Move(double width, double velocity, double force_limit) {
  constexpr std::string_view kScope = "Gripper::Move";
  const std::lock_guard lock(pimpl_->mutex);
  pimpl_->RequireEnabled(kScope);
  const GripperParams& p = pimpl_->params;
  pimpl_->RequireInRange(width, p.min_width, p.max_width, "width", kScope);
  pimpl_->RequireInRange(velocity, p.min_vel, p.max_vel, "velocity", kScope);
  pimpl_->RequireInRange(force_limit, p.min_force, p.max_force, "force_limit", kScope);
  // All three values travel in one command, so nothing is sent unless all three pass their checks.
  pimpl_->Send({{kWidthKey, uvo_impl::InsideRange(width, p.min_width, p.max_width)},
                {kVelocityKey, uvo_impl::InsideRange(velocity, p.min_vel, p.max_vel)},
                {kForceKey, uvo_impl::InsideRange(force_limit, p.min_force, p.max_force)}},
               kScope);
}

void Gripper::Stop() {
  constexpr std::string_view kScope = "Gripper::Stop";
  const std::lock_guard lock(pimpl_->mutex);
  pimpl_->RequireEnabled(kScope);
  // Makes the width currently reported by states() the target, at the lowest velocity inside the
  // range. No range is checked here.
  pimpl_->Send({{kWidthKey, states().width}, {kVelocityKey, pimpl_->params.min_vel + uvo_impl::kGripperMargin}},
               kScope);
}

GripperParams Gripper::params() const {
  const std::lock_guard lock(pimpl_->mutex);
  return pimpl_->params;
}

// Read straight from the real-time state subscription, with no lock and no enabled check.
GripperStates Gripper::states() const { return pimpl_->client->rt_states_sub.gripper_states(); }

}  // namespace zantic::uvo
