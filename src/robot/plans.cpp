// Plans: programs stored on the robot, run in NRT_PLAN_EXECUTION.
#include <stdexcept>
#include <string_view>

#include "client/robot_service_commands.hpp"
#include "robot/argument_checks.hpp"
#include "robot/request_errors.hpp"
#include "robot/robot_impl.hpp"
#include "robot/task_start.hpp"
#include "zantic/uvo/robot.hpp"

namespace zantic::uvo {
namespace {

namespace command = uvo_impl::robot_command;

// The mode number that RequireMode compares the robot's current mode against.
constexpr int kPlanMode = static_cast<int>(Mode::NRT_PLAN_EXECUTION);

}  // namespace

// Works in any mode. The names come in the robot's reply order, which the index overload of
// ExecutePlan relies on.
std::vector<std::string> Robot::plan_list() const {
  std::vector<std::string> names;
  uvo_impl::RequireReply(pimpl_->client()->operations_rpc.RequestStringList(command::kPlanList, names),
                         "Robot::plan_list");
  return names;
}

PlanInfo Robot::plan_info() const {
  constexpr std::string_view kScope = "Robot::plan_info";
  // Checked before the request, so outside plan mode nothing is sent.
  pimpl_->RequireMode(kScope, {kPlanMode});
  PlanInfo info{};
  uvo_impl::RequireReply(pimpl_->client()->qel_data_rpc.RequestPlanInfo(info), kScope);
  return info;
}

void Robot::ExecutePlan(const std::string& plan_name, bool exec_flag, bool block) {
  constexpr std::string_view kScope = "Robot::ExecutePlan";
  // Lite instances skip the operational check, but the mode and name checks still apply.
  if (!pimpl_->lite()) {
    pimpl_->RequireOperational(kScope);
  }
  pimpl_->RequireMode(kScope, {kPlanMode});
  uvo_impl::RequireNoZeroByte(plan_name, kScope, "plan_name");
  // exec_flag travels as the integer 1 or 0 next to the plan name.
  uvo_impl::RequireDelivered(
      pimpl_->client()->operations_rpc.SendRequest(command::kExecutePlan, plan_name, {exec_flag ? 1 : 0}, {}, {}),
      kScope);
  if (block) {
    // When `block` is true, the call returns only after WaitForTaskStart returns.
    uvo_impl::WaitForTaskStart();
  }
}

void Robot::ExecutePlan(unsigned int index, bool exec_flag, bool block) {
  // The list is fetched on every call, so `index` refers to the robot's current list. An index
  // equal to the list size already throws.
  const std::vector<std::string> names = plan_list();
  if (index >= names.size()) {
    throw std::invalid_argument("[zantic::uvo::Robot::ExecutePlan] Input parameter [index] is outside the valid range");
  }
  // Delegates to the name overload, so all its checks still apply.
  ExecutePlan(names[index], exec_flag, block);
}

void Robot::PausePlan(bool pause) {
  constexpr std::string_view kScope = "Robot::PausePlan";
  pimpl_->RequireMode(kScope, {kPlanMode});
  const auto cmd = pause ? command::kPausePlan : command::kResumePlan;
  // Same path as RequireDelivered, but with its own message for pause and for resume.
  if (!pimpl_->client()->operations_rpc.SendRequest(cmd, {}, {}, {}, {}).first) {
    throw std::runtime_error(
        uvo_impl::Tagged(kScope, pause ? "Failed to execute pause request" : "Failed to execute resume request"));
  }
}

void Robot::StopPlan() {
  constexpr std::string_view kScope = "Robot::StopPlan";
  pimpl_->RequireMode(kScope, {kPlanMode});
  uvo_impl::RequireDelivered(pimpl_->client()->operations_rpc.SendRequest(command::kStopPlan, {}, {}, {}, {}), kScope);
}

void Robot::SetBreakpointMode(bool enable) {
  constexpr std::string_view kScope = "Robot::SetBreakpointMode";
  pimpl_->RequireMode(kScope, {kPlanMode});
  // The flag goes in the integer slot as 1 or 0, with no text argument.
  uvo_impl::RequireDelivered(
      pimpl_->client()->operations_rpc.SendRequest(command::kSetBreakpointMode, {}, {enable ? 1 : 0}, {}, {}), kScope);
}

void Robot::StepBreakpoint() {
  constexpr std::string_view kScope = "Robot::StepBreakpoint";
  pimpl_->RequireMode(kScope, {kPlanMode});
  uvo_impl::RequireDelivered(pimpl_->client()->operations_rpc.SendRequest(command::kStepBreakpoint, {}, {}, {}, {}),
                             kScope);
}

}  // namespace zantic::uvo
