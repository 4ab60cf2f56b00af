// Primitives and global variables: named values that travel as text.
#include <algorithm>
#include <set>
#include <stdexcept>
#include <string_view>

#include "client/robot_service_commands.hpp"
#include "robot/argument_checks.hpp"
#include "robot/param_entries.hpp"
#include "robot/request_errors.hpp"
#include "robot/robot_impl.hpp"
#include "robot/task_start.hpp"
#include "zantic/uvo/robot.hpp"

namespace zantic::uvo {
namespace {

namespace command = uvo_impl::robot_command;

// The mode number that RequireMode compares the robot's current mode against.
constexpr int kPrimitiveMode = static_cast<int>(Mode::NRT_PRIMITIVE_EXECUTION);
// Replies with an empty entry in a row after which primitive_states gives up.
constexpr int kCorruptedRepliesLimit = 5;

// The robot's global variables as "name = value" entries; a failed request
// throws global_variables' "No reply from the robot".
std::vector<std::string> GlobalVariableEntries(const Robot::Impl& impl) {
  std::vector<std::string> entries;
  uvo_impl::RequireReply(impl.client()->operations_rpc.RequestStringList(command::kGlobalVariables, entries),
                         "Robot::global_variables");
  return entries;
}

bool Corrupted(const std::vector<std::string>& entries) {
  // A single empty entry marks the whole reply as corrupted. An empty list is not corrupted.
  return std::any_of(entries.begin(), entries.end(), [](const std::string& entry) { return entry.empty(); });
}

}  // namespace

void Robot::ExecutePrimitive(const std::string& primitive_name, const std::map<std::string, ParamValue>& input_params,
                             bool block) {
  constexpr std::string_view kScope = "Robot::ExecutePrimitive";
  if (!pimpl_->lite()) {
    pimpl_->RequireOperational(kScope);
  }
  pimpl_->RequireMode(kScope, {kPrimitiveMode});
  // Both the name and every name and value text of the map are checked before the request text is
  // built.
  uvo_impl::RequireNoZeroByte(primitive_name, kScope, "primitive_name");
  uvo_impl::RequireNoZeroByte(input_params, kScope, "input_params");
  // For example, the map {b: 2, a: 1} gives "name(a = 1, b = 2)" because the map is ordered by
  // name, and an empty map gives "name()".
  const std::string request = primitive_name + "(" + uvo_impl::ParamListText(input_params) + ")";
  // The length check covers the whole request, name included, but its message names input_params.
  uvo_impl::RequireTransmittable(request, kScope, "input_params");
  uvo_impl::RequireDelivered(
      pimpl_->client()->operations_rpc.SendRequest(command::kExecutePrimitive, request, {}, {}, {}), kScope);
  if (block) {
    uvo_impl::WaitForTaskStart();
  }
}

std::map<std::string, ParamValue> Robot::primitive_states() const {
  constexpr std::string_view kScope = "Robot::primitive_states";
  std::vector<std::string> entries;
  // Up to kCorruptedRepliesLimit requests are made. A request that gets no reply throws at once,
  // without a further attempt.
  for (int reply = 0; reply < kCorruptedRepliesLimit; ++reply) {
    uvo_impl::RequireReply(pimpl_->client()->qel_data_rpc.RequestPrimitiveStates(entries), kScope);
    if (!Corrupted(entries)) {
      // A value text that does not parse throws from here, with no retry.
      return uvo_impl::ParamsOfEntries(entries);
    }
  }
  throw std::runtime_error(uvo_impl::Tagged(kScope, "Still received corrupted data after several attempts"));
}

std::map<std::string, ParamValue> Robot::global_variables() const {
  // Throws what ParseParamValue throws for any stored value that does not read back.
  return uvo_impl::ParamsOfEntries(GlobalVariableEntries(*pimpl_));
}

void Robot::SetGlobalVariables(const std::map<std::string, ParamValue>& global_vars) {
  constexpr std::string_view kScope = "Robot::SetGlobalVariables";
  // An empty map is refused before any request is made.
  if (global_vars.empty()) {
    throw std::length_error(uvo_impl::Tagged(kScope, "Input map [global_vars] is empty"));
  }
  uvo_impl::RequireNoZeroByte(global_vars, kScope, "global_vars");
  // Only the names count here: a stored value that does not read back must
  // not keep the caller from setting any variable.
  const std::set<std::string> known = uvo_impl::NamesOfEntries(GlobalVariableEntries(*pimpl_));
  // Every name is checked before anything is sent, so one unknown name means no variable is set.
  for (const auto& [name, value] : global_vars) {
    if (!known.contains(name)) {
      throw std::invalid_argument(
          uvo_impl::Tagged(kScope, "The specified global variable [" + name + "] does not exist"));
    }
  }
  // For example, {a: 1, b: 2.5} gives "a = 1, b = 2.5".
  const std::string assignments = uvo_impl::ParamListText(global_vars);
  uvo_impl::RequireTransmittable(assignments, kScope, "global_vars");
  uvo_impl::RequireDelivered(
      pimpl_->client()->operations_rpc.SendRequest(command::kSetGlobalVariables, assignments, {}, {}, {}), kScope);
}

}  // namespace zantic::uvo
