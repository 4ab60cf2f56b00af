/*
 * Gives password-gated access to a robot's safety configuration: it reads the model's default
 * limits, the limits in force and the safety inputs, and it sets joint position, velocity and
 * torque-regulator limits. The constructor checks robot access first, then the password, and only
 * then builds the defaults, so a wrong password throws before any model lookup. Every setter
 * follows one order: require the robot idle, check the arguments against the stored defaults and
 * the arm's joint count, convert them to 32-bit wire floats, then send one command through the
 * operations RPC. The readers take their data from the data stream and the robot information and
 * send no command.
 */
#include "zantic/uvo/safety.hpp"

#include <stdexcept>
#include <string_view>
#include <utility>

#include "client/robot_service_commands.hpp"
#include "peripherals/robot_access.hpp"
#include "peripherals/safety_checks.hpp"
#include "peripherals/safety_defaults.hpp"
#include "robot/command_conversion.hpp"
#include "robot/request_errors.hpp"
#include "robot/robot_impl.hpp"
#include "robot/status_derivation.hpp"

namespace zantic::uvo {

using uvo_impl::RequireIdle;
namespace robot_command = uvo_impl::robot_command;

namespace {

constexpr std::string_view kSafetyPassword = "zyqwox";

// The comparison is exact, including case and length; any mismatch throws std::invalid_argument
// tagged "Safety".
void RequirePassword(const std::string& password) {
  if (password != kSafetyPassword) {
    throw std::invalid_argument(uvo_impl::Tagged("Safety", "The provided password is incorrect"));
  }
}

}  // namespace

// Adds to the inherited robot and client access the defaults computed once at construction. The
// setters check against these defaults, not against the limits currently in force.
class ZANTIC_UVO_HIDDEN Safety::Impl : public uvo_impl::RobotAccess {
 public:
  Impl(uvo_impl::RobotAccess access, uvo::SafetyLimits defaults)
      : RobotAccess(std::move(access)), default_limits(std::move(defaults)) {}
  virtual ~Impl() = default;

  // Counts arm joints only (DoF_m), not external axes; the checks use it as the expected vector
  // size.
  std::size_t arm_joints() const { return robot->info().DoF_m; }

  // Command `cmd` with the integers `ints` and the floats `floats`.
  void Send(std::uint16_t cmd, const std::vector<std::int32_t>& ints, const std::vector<float>& floats,
            std::string_view scope) const {
    // Only the integer and float lists are filled; the other argument slots stay empty. The result
    // goes to RequireDelivered together with `scope`.
    uvo_impl::RequireDelivered(client->operations_rpc.SendRequest(cmd, {}, ints, floats, {}), scope);
  }

  // Fixed for the object's life, in radians, with one entry per joint of the model's table. That
  // table may hold more joints than the arm.
  const uvo::SafetyLimits default_limits;
};

Safety::Safety(const Robot& robot, const std::string& password) {
  uvo_impl::RobotAccess access = uvo_impl::AccessRobot(robot, robot.pimpl_.get(), "Safety");
  // The access check runs before this line, so an access failure is reported ahead of a wrong
  // password.
  RequirePassword(password);
  // Throws std::logic_error for a model without a table or with a table shorter than DoF_m, so no
  // Safety can be built for such robots.
  uvo::SafetyLimits defaults = uvo_impl::DefaultSafetyLimits(robot.pimpl_->model(), robot.pimpl_->info().DoF_m);
  pimpl_ = std::make_unique<Impl>(std::move(access), std::move(defaults));
}

Safety::~Safety() = default;

SafetyLimits Safety::default_limits() const { return pimpl_->default_limits; }

// The reduced flag comes from the data stream's primary status. It picks which velocity vector of
// the result is filled; the other stays default-constructed.
SafetyLimits Safety::current_limits() const {
  const bool reduced =
      pimpl_->client->qel_data_stream.primary_status() == uvo_impl::primary_status::REDUCED;
  return uvo_impl::CurrentSafetyLimits(pimpl_->robot->info(), reduced);
}

// Bits 0 to 7 of the status flags map to inputs[0] to inputs[7] through StatusFlag.
std::array<bool, 8> Safety::safety_inputs() const {
  const std::uint64_t flags = pimpl_->client->qel_data_stream.status_flags();
  std::array<bool, 8> inputs{};
  for (unsigned index = 0; index < inputs.size(); ++index) {
    inputs[index] = uvo_impl::StatusFlag(flags, index);
  }
  return inputs;
}

void Safety::SetJointPositionLimits(const std::vector<double>& min_positions,
                                    const std::vector<double>& max_positions) {
  constexpr std::string_view kScope = "Safety::SetJointPositionLimits";
  RequireIdle(*pimpl_->robot, kScope);
  // The range checks run before any wire conversion, so an out-of-range entry is reported under
  // its own argument name.
  uvo_impl::CheckJointPositionLimits(min_positions, max_positions, pimpl_->default_limits, pimpl_->arm_joints());
  // Wire layout: all the minimums, then all the maximums, in one float list. For example, 7 joints
  // give 14 floats.
  std::vector<float> floats = uvo_impl::WireFloatList(min_positions, kScope, "min_positions");
  uvo_impl::AppendWireFloats(floats, max_positions, kScope, "max_positions");
  pimpl_->Send(robot_command::kSetJointPositionLimits, {}, floats, kScope);
}

void Safety::SetJointVelocityNormalLimits(const std::vector<double>& max_velocities) {
  constexpr std::string_view kScope = "Safety::SetJointVelocityNormalLimits";
  RequireIdle(*pimpl_->robot, kScope);
  uvo_impl::CheckJointVelocityLimits(max_velocities, pimpl_->default_limits, pimpl_->arm_joints(), kScope);
  pimpl_->Send(robot_command::kSetJointVelocityNormalLimits, {},
               uvo_impl::WireFloatList(max_velocities, kScope, "max_velocities"), kScope);
}

void Safety::SetJointVelocityReducedLimits(const std::vector<double>& max_velocities) {
  constexpr std::string_view kScope = "Safety::SetJointVelocityReducedLimits";
  RequireIdle(*pimpl_->robot, kScope);
  uvo_impl::CheckJointVelocityLimits(max_velocities, pimpl_->default_limits, pimpl_->arm_joints(), kScope);
  pimpl_->Send(robot_command::kSetJointVelocityReducedLimits, {},
               uvo_impl::WireFloatList(max_velocities, kScope, "max_velocities"), kScope);
}

// error_threshold is the only int sent and limiting_factor the only float. CheckTorqueRegulator
// has already ensured that the cast to int32 stays positive.
void Safety::SetJointOutputTorqueRegulator(double limiting_factor, unsigned int error_threshold) {
  constexpr std::string_view kScope = "Safety::SetJointOutputTorqueRegulator";
  RequireIdle(*pimpl_->robot, kScope);
  uvo_impl::CheckTorqueRegulator(limiting_factor, error_threshold);
  pimpl_->Send(robot_command::kSetJointOutputTorqueRegulator, {static_cast<std::int32_t>(error_threshold)},
               {uvo_impl::ToWireFloat(limiting_factor, kScope, "limiting_factor")}, kScope);
}

}  // namespace zantic::uvo
