// Non-real-time commands and settings of Robot: one blocking request each,
// after the mode check and the argument checks.
#include <chrono>
#include <functional>
#include <initializer_list>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "client/robot_service_commands.hpp"
#include "robot/argument_checks.hpp"
#include "robot/command_conversion.hpp"
#include "robot/request_errors.hpp"
#include "robot/robot_impl.hpp"
#include "robot/status_derivation.hpp"

namespace zantic::uvo {
namespace {

namespace command = uvo_impl::robot_command;
using uvo_impl::Tagged;
using uvo_impl::Within;

// The mode sets that RequireMode accepts, one per group of commands, held as int because
// RequireMode compares mode numbers.
constexpr std::initializer_list<int> kPlanOrPrimitiveModes{static_cast<int>(Mode::NRT_PLAN_EXECUTION),
                                                           static_cast<int>(Mode::NRT_PRIMITIVE_EXECUTION)};
constexpr std::initializer_list<int> kJointImpedanceModes{static_cast<int>(Mode::RT_JOINT_IMPEDANCE),
                                                          static_cast<int>(Mode::NRT_JOINT_IMPEDANCE)};
// Cartesian settings also accept NRT_SUPER_PRIMITIVE, which the joint-impedance settings do not.
constexpr std::initializer_list<int> kCartesianModes{static_cast<int>(Mode::RT_CARTESIAN_MOTION_FORCE),
                                                     static_cast<int>(Mode::NRT_CARTESIAN_MOTION_FORCE),
                                                     static_cast<int>(Mode::NRT_SUPER_PRIMITIVE)};

// Every SetDigitalOutputs request carries one int per port, 18 in all; ports absent from the map
// are sent as kNoOutputValue.
constexpr std::size_t kDigitalOutputPorts = 18;
constexpr std::int32_t kNoOutputValue = -1;
constexpr unsigned int kMaxVelocityScale = 100;
// Damping ratios must lie within 0.3 to 0.8; SetJointImpedance substitutes 0.7 for every joint
// when Z_q is empty.
constexpr double kMinDampingRatio = 0.3;
constexpr double kMaxDampingRatio = 0.8;
constexpr double kDefaultDampingRatio = 0.7;
constexpr double kMinRefPositionsTracking = 0.1;
constexpr double kMinInertiaScale = 0.75;
constexpr double kMinForceControlVelocity = 0.005;
constexpr double kMaxForceControlVelocity = 2.0;
// ClearFault checks the fault state once per interval, so timeout_sec counts checks as well as
// seconds.
constexpr auto kClearFaultCheckInterval = std::chrono::seconds(1);

// Sends command `cmd` with an empty text; a failed request throws "Failed to
// deliver the request".
void Send(const Robot::Impl& impl, std::string_view scope, std::uint16_t cmd, const std::vector<std::int32_t>& ints,
          const std::vector<float>& floats, const std::vector<std::string>& strings = {}) {
  // Every command here except Brake goes through Send, so all of them share the delivery error.
  uvo_impl::RequireDelivered(impl.client()->operations_rpc.SendRequest(cmd, "", ints, floats, strings), scope);
}

void RequireIdleMode(const Robot::Impl& impl, std::string_view scope) {
  // Takes the mode straight from the client's real-time states subscription.
  uvo_impl::RequireIdleMode(impl.client()->rt_states_sub.mode(), scope);
}

std::int32_t Flag(bool value) { return value ? 1 : 0; }

// Stiffness values with their name and the upper bound of each index.
struct StiffnessInput {
  std::span<const double> values;
  std::string_view name;
  // Called per index, so a bound may differ by index: K_x_nom[i] for Cartesian stiffness, or the
  // offset joint table in SetJointImpedance.
  std::function<double(std::size_t)> bound;
};

// Damping ratios with their name.
struct DampingInput {
  std::span<const double> values;
  std::string_view name;
};

// Checks index by index, in this order: the stiffness within 0 to its
// bound, then the damping ratio within 0.3 to 0.8; both hold as many values.
// Returns the stiffness values, then the damping ratios, as the floats of the
// request.
std::vector<float> ImpedanceFloats(std::string_view scope, const StiffnessInput& stiffness,
                                   const DampingInput& damping) {
  // The damping span must be at least as long as the stiffness span. The callers ensure this with
  // two arrays of six, or with RequireDoFSize on both lists.
  for (std::size_t i = 0; i < stiffness.values.size(); ++i) {
    if (!Within(stiffness.values[i], 0.0, stiffness.bound(i))) {
      uvo_impl::ThrowValueOutsideRange(scope, stiffness.name);
    }
    if (!Within(damping.values[i], kMinDampingRatio, kMaxDampingRatio)) {
      uvo_impl::ThrowValueOutsideRange(scope, damping.name);
    }
  }
  // Conversion to request floats happens only after every range check has passed; for six axes the
  // request holds 12 floats, K_x[0..5] then Z_x[0..5].
  std::vector<float> floats = uvo_impl::WireFloatList(stiffness.values, scope, stiffness.name);
  uvo_impl::AppendWireFloats(floats, damping.values, scope, damping.name);
  return floats;
}

}  // namespace

void Robot::Enable() {
  constexpr std::string_view kScope = "Robot::Enable";
  const Impl& impl = *pimpl_;
  // Both checks run locally before any request: a disconnected client or an engaged E-stop throws
  // logic_error and nothing is sent.
  if (!impl.client()->connected.load()) {
    throw std::logic_error(Tagged(kScope, "Robot is not connected"));
  }
  if (uvo_impl::StatusFlag(impl.client()->qel_data_stream.status_flags(), uvo_impl::kEstopEngagedFlag)) {
    throw std::logic_error(Tagged(kScope, "E-stop is not released"));
  }
  Send(impl, kScope, command::kEnable, {}, {});
}

bool Robot::ClearFault(unsigned int timeout_sec) {
  Send(*pimpl_, "Robot::ClearFault", command::kClearFault, {}, {});
  // Checks after each one-second sleep. With timeout_sec 3 it checks at about 1, 2 and 3 s and
  // returns true at the first check without a fault. With timeout_sec 0 it sends the request and
  // returns false without checking.
  for (unsigned int waited_sec = 0; waited_sec < timeout_sec; ++waited_sec) {
    // sleep_for resumes a sleep that a signal interrupted.
    std::this_thread::sleep_for(kClearFaultCheckInterval);
    if (!pimpl_->fault()) {
      return true;
    }
  }
  return false;
}

void Robot::SetDigitalOutputs(const std::map<unsigned int, bool>& digital_outputs) {
  constexpr std::string_view kScope = "Robot::SetDigitalOutputs";
  // Starts every port at -1 so that the map sets only the ports it names; for example, {{2, true}}
  // sends 1 at index 2 and -1 at the other 17.
  std::vector<std::int32_t> values(kDigitalOutputPorts, kNoOutputValue);
  for (const auto& [port, value] : digital_outputs) {
    // Port numbers are unsigned, so only the upper bound needs checking; an out-of-range port
    // throws before anything is sent.
    if (port >= kDigitalOutputPorts) {
      throw std::invalid_argument(Tagged(kScope, "Input map contains port index outside the valid range"));
    }
    values[port] = Flag(value);
  }
  Send(*pimpl_, kScope, command::kSetDigitalOutputs, values, {});
}

void Robot::Brake(bool engage) {
  constexpr std::string_view kScope = "Robot::Brake";
  const Impl& impl = *pimpl_;
  // Only VARNO4M is accepted, not the other models of its family.
  if (impl.model() != Impl::RobotModel::VARNO4M) {
    throw std::logic_error(Tagged(kScope, "This function is only available to medical robots"));
  }
  if (!impl.stopped()) {
    throw std::logic_error(Tagged(kScope, "Robot is not fully stopped"));
  }
  // Calls SendRequest directly so that its failure message can name the action, engaging or
  // releasing the brakes.
  if (!impl.client()->operations_rpc.SendRequest(command::kBrake, "", {Flag(engage)}, {}, {}).first) {
    throw std::runtime_error(
        Tagged(kScope, std::string("Failed to ").append(engage ? "engage" : "release").append(" the robot brakes")));
  }
}

void Robot::LockExternalAxes(bool lock) {
  constexpr std::string_view kScope = "Robot::LockExternalAxes";
  RequireIdleMode(*pimpl_, kScope);
  Send(*pimpl_, kScope, command::kLockExternalAxes, {Flag(lock)}, {});
}

void Robot::SyncWithPositioner(bool sync) {
  // No mode or state check precedes this request.
  Send(*pimpl_, "Robot::SyncWithPositioner", command::kSyncWithPositioner, {Flag(sync)}, {});
}

void Robot::SetVelocityScale(unsigned int velocity_scale) {
  constexpr std::string_view kScope = "Robot::SetVelocityScale";
  // The mode check comes first, so in a wrong mode a scale of 150 throws the mode error, not the
  // range error.
  pimpl_->RequireMode(kScope, kPlanOrPrimitiveModes);
  if (velocity_scale > kMaxVelocityScale) {
    throw std::invalid_argument(Tagged(kScope, "Input parameter [velocity_scale] cannot exceed 100%"));
  }
  Send(*pimpl_, kScope, command::kSetVelocityScale, {static_cast<std::int32_t>(velocity_scale)}, {});
}

void Robot::SetCartesianImpedance(const std::array<double, 6>& K_x, const std::array<double, 6>& Z_x) {
  constexpr std::string_view kScope = "Robot::SetCartesianImpedance";
  const Impl& impl = *pimpl_;
  impl.RequireMode(kScope, kCartesianModes);
  Send(impl, kScope, command::kSetCartesianImpedance, {},
       ImpedanceFloats(kScope, {K_x, "K_x", [&](std::size_t i) { return impl.info().K_x_nom[i]; }}, {Z_x, "Z_x"}));
}

void Robot::SetJointImpedance(const std::vector<double>& K_q, const std::vector<double>& Z_q) {
  constexpr std::string_view kScope = "Robot::SetJointImpedance";
  const Impl& impl = *pimpl_;
  const std::size_t dof = impl.info().DoF;
  // An empty Z_q means 0.7 for each of the DoF joints; a non-empty one is copied and must then
  // have exactly DoF entries.
  const std::vector<double> damping = Z_q.empty() ? std::vector<double>(dof, kDefaultDampingRatio) : Z_q;
  impl.RequireMode(kScope, kJointImpedanceModes);
  uvo_impl::RequireDoFSize(K_q.size(), dof, kScope, "K_q");
  uvo_impl::RequireDoFSize(damping.size(), dof, kScope, "Z_q");
  const std::vector<double>& K_q_nom = impl.info().K_q_nom;
  // Every joint list puts the external axes first. A nominal table shorter
  // than DoF covers the arm's joints only (model 10): it bounds the last
  // joints, and the leading ones, the external axes, are unbounded like the
  // external axes of the other models, whose entries are +infinity. Their
  // stiffness is bounded only by what a 32-bit real carries.
  const std::size_t unbounded = dof > K_q_nom.size() ? dof - K_q_nom.size() : 0;
  // For example, DoF 9 with a seven-entry BrisoraL table gives unbounded 2: joints 0 and 1 take
  // +infinity and joint 2 takes K_q_nom[0]. With DoF equal to the table length, every joint
  // indexes the table directly.
  const auto bound = [&](std::size_t i) {
    return i < unbounded ? std::numeric_limits<double>::infinity() : K_q_nom[i - unbounded];
  };
  Send(impl, kScope, command::kSetJointImpedance, {}, ImpedanceFloats(kScope, {K_q, "K_q", bound}, {damping, "Z_q"}));
}

void Robot::SetMaxContactWrench(const std::array<double, 6>& max_wrench) {
  constexpr std::string_view kScope = "Robot::SetMaxContactWrench";
  pimpl_->RequireMode(kScope, kCartesianModes);
  for (const double value : max_wrench) {
    // Written as a negated >= so that NaN is rejected too, with the negative-value message.
    if (!(value >= 0.0)) {
      throw std::invalid_argument(Tagged(kScope, "Input parameter [max_wrench] contains negative value"));
    }
  }
  Send(*pimpl_, kScope, command::kSetMaxContactWrench, {}, uvo_impl::WireFloatList(max_wrench, kScope, "max_wrench"));
}

void Robot::SetNullSpacePosture(const std::vector<double>& ref_positions) {
  constexpr std::string_view kScope = "Robot::SetNullSpacePosture";
  const Impl& impl = *pimpl_;
  impl.RequireMode(kScope, kCartesianModes);
  uvo_impl::RequireDoFSize(ref_positions.size(), impl.info().DoF, kScope, "ref_positions");
  for (std::size_t i = 0; i < ref_positions.size(); ++i) {
    // Indexes q_min and q_max per joint, after RequireDoFSize has matched the list to DoF.
    if (!Within(ref_positions[i], impl.info().q_min[i], impl.info().q_max[i])) {
      uvo_impl::ThrowValueOutsideRange(kScope, "ref_positions");
    }
  }
  Send(impl, kScope, command::kSetNullSpacePosture, {},
       uvo_impl::WireFloatList(ref_positions, kScope, "ref_positions"));
}

void Robot::SetNullSpaceObjectives(double linear_manipulability, double angular_manipulability,
                                   double ref_positions_tracking) {
  constexpr std::string_view kScope = "Robot::SetNullSpaceObjectives";
  pimpl_->RequireMode(kScope, kCartesianModes);
  // A local table, so that the range check and the conversion walk the three objectives in one
  // order, each with its own name in the error message.
  const struct {
    std::string_view name;
    double value;
    double low;
  } objectives[] = {{"linear_manipulability", linear_manipulability, 0.0},
                    {"angular_manipulability", angular_manipulability, 0.0},
                    {"ref_positions_tracking", ref_positions_tracking, kMinRefPositionsTracking}};
  for (const auto& objective : objectives) {
    // Manipulability weights may range from 0 to 1, while reference tracking must be at least 0.1;
    // a value of 0.05 throws with the name ref_positions_tracking.
    if (!Within(objective.value, objective.low, 1.0)) {
      throw std::invalid_argument(Tagged(
          kScope, std::string("Input parameter [").append(objective.name).append("] is outside the valid range")));
    }
  }
  std::vector<float> floats;
  floats.reserve(std::size(objectives));
  for (const auto& objective : objectives) {
    // Sends three floats in the order linear, angular, tracking.
    floats.push_back(uvo_impl::ToWireFloat(objective.value, kScope, objective.name));
  }
  Send(*pimpl_, kScope, command::kSetNullSpaceObjectives, {}, floats);
}

void Robot::SetJointInertiaScale(const std::vector<double>& inertia_scales) {
  constexpr std::string_view kScope = "Robot::SetJointInertiaScale";
  const Impl& impl = *pimpl_;
  impl.RequireMode(kScope, kJointImpedanceModes);
  uvo_impl::RequireDoFSize(inertia_scales.size(), impl.info().DoF, kScope, "inertia_scales");
  for (const double scale : inertia_scales) {
    if (!Within(scale, kMinInertiaScale, 1.0)) {
      uvo_impl::ThrowValueOutsideRange(kScope, "inertia_scales");
    }
  }
  Send(impl, kScope, command::kSetJointInertiaScale, {},
       uvo_impl::WireFloatList(inertia_scales, kScope, "inertia_scales"));
}

void Robot::SetMaxContactTorque(const std::vector<double>& max_torques) {
  constexpr std::string_view kScope = "Robot::SetMaxContactTorque";
  const Impl& impl = *pimpl_;
  impl.RequireMode(kScope, kJointImpedanceModes);
  uvo_impl::RequireDoFSize(max_torques.size(), impl.info().DoF, kScope, "max_torques");
  for (std::size_t i = 0; i < max_torques.size(); ++i) {
    // Each contact torque is bounded by that joint's tau_max from the robot information.
    if (!Within(max_torques[i], 0.0, impl.info().tau_max[i])) {
      uvo_impl::ThrowValueOutsideRange(kScope, "max_torques");
    }
  }
  Send(impl, kScope, command::kSetMaxContactTorque, {}, uvo_impl::WireFloatList(max_torques, kScope, "max_torques"));
}

void Robot::SetForceControlAxis(const std::array<bool, 6>& enabled_axes, const std::array<double, 3>& max_linear_vel) {
  constexpr std::string_view kScope = "Robot::SetForceControlAxis";
  pimpl_->RequireMode(kScope, kCartesianModes);
  for (const double velocity : max_linear_vel) {
    // Each of the three linear velocity limits must lie within 0.005 to 2.0, whether or not its
    // axis is enabled.
    if (!Within(velocity, kMinForceControlVelocity, kMaxForceControlVelocity)) {
      uvo_impl::ThrowValueOutsideRange(kScope, "max_linear_vel");
    }
  }
  std::vector<std::int32_t> flags;
  // Sends six ints, 1 for each enabled axis and 0 otherwise, with the three velocity limits as
  // floats.
  for (const bool enabled : enabled_axes) {
    flags.push_back(Flag(enabled));
  }
  Send(*pimpl_, kScope, command::kSetForceControlAxis, flags,
       uvo_impl::WireFloatList(max_linear_vel, kScope, "max_linear_vel"));
}

void Robot::SetForceControlFrame(CoordType root_coord, const std::array<double, 7>& frame_pose) {
  constexpr std::string_view kScope = "Robot::SetForceControlFrame";
  pimpl_->RequireMode(kScope, kCartesianModes);
  std::string frame;
  // Only WORLD and TCP are accepted. The frame goes as the request's single string and the seven
  // pose values as floats, which are not range-checked.
  switch (root_coord) {
    case CoordType::WORLD:
      frame = "WORLD";
      break;
    case CoordType::TCP:
      frame = "TCP";
      break;
    default:
      throw std::invalid_argument(Tagged(kScope, "Input parameter [root_coord] is invalid"));
  }
  Send(*pimpl_, kScope, command::kSetForceControlFrame, {}, uvo_impl::WireFloatList(frame_pose, kScope, "frame_pose"),
       {frame});
}

void Robot::SetPassiveForceControl(bool enable) {
  constexpr std::string_view kScope = "Robot::SetPassiveForceControl";
  // Follows the same pattern as LockExternalAxes: the shared idle-mode check, then one int flag.
  RequireIdleMode(*pimpl_, kScope);
  Send(*pimpl_, kScope, command::kSetPassiveForceControl, {Flag(enable)}, {});
}

}  // namespace zantic::uvo
