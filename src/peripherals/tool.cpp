/*
 * Manages the robot's named tools: listing them, reading the active or a named tool's parameters,
 * adding, updating, removing and switching tools, and running payload identification. Name lookups
 * go through a RobotNameList bound to the tool-list command, and reads ask the operations RPC for
 * tool parameters. Each change requires the robot idle, builds the wire tool record, checks that
 * the name is present or absent, sends the tool command and then waits 100 ms.
 * CalibratePayloadParams drives the robot through an identification plan, waits for it to finish
 * and returns the identified payload.
 */
#include "zantic/uvo/tool.hpp"

#include <chrono>
#include <stdexcept>
#include <thread>
#include <utility>

#include "client/robot_service_commands.hpp"
#include "peripherals/calibration_wait.hpp"
#include "peripherals/payload_identification.hpp"
#include "peripherals/robot_access.hpp"
#include "peripherals/robot_name_list.hpp"
#include "peripherals/tool_names.hpp"
#include "peripherals/tool_record.hpp"
#include "robot/request_errors.hpp"
#include "robot/robot_impl.hpp"

namespace zantic::uvo {

using uvo_impl::RequireIdle;
using uvo_impl::Tagged;
namespace robot_command = uvo_impl::robot_command;

class ZANTIC_UVO_HIDDEN Tool::Impl : public uvo_impl::RobotAccess {
 public:
  // The name list is bound to the tool-list command, with "Tool::exist" as its scope.
  explicit Impl(uvo_impl::RobotAccess access)
      : RobotAccess(std::move(access)), tools(client->operations_rpc, robot_command::kToolList, "tool", "Tool::exist") {}
  virtual ~Impl() = default;

  // The tool command `cmd` with the tool record `tool`, then the pause that
  // lets the robot take the change in.
  void Send(std::uint16_t cmd, const uvo_msgs::msg::ToolData& tool, std::string_view scope) const {
    uvo_impl::RequireDelivered(client->operations_rpc.SendToolRequest(cmd, tool), scope);
    // Every change call therefore blocks for at least 100 ms after delivery.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }

  // The name and parameters that the tool-parameter request for `name`
  // returns (the active tool's for an empty name).
  std::pair<std::string, ToolParams> Read(const std::string& name, std::string_view scope) const {
    std::pair<std::string, ToolParams> tool;
    // Name and parameters are written in place through the references; RequireReply receives the
    // request's result with `scope`.
    uvo_impl::RequireReply(client->operations_rpc.RequestToolParams(name, tool.first, tool.second), scope);
    return tool;
  }

  uvo_impl::RobotNameList tools;
};

Tool::Tool(const Robot& robot)
    : pimpl_(std::make_unique<Impl>(uvo_impl::AccessRobot(robot, robot.pimpl_.get(), "Tool"))) {}

Tool::~Tool() = default;

std::vector<std::string> Tool::list() const { return pimpl_->tools.Fetch("Tool::list"); }

bool Tool::exist(const std::string& name) const { return pimpl_->tools.Contains(name); }

// name() and params() make separate requests, so a tool switch between the two calls can make
// their answers disagree.
std::string Tool::name() const { return pimpl_->Read("", "Tool::name").first; }

ToolParams Tool::params() const { return pimpl_->Read("", "Tool::params").second; }

ToolParams Tool::params(const std::string& name) const {
  // The existence check comes first, so an unknown name fails before any parameter request.
  pimpl_->tools.RequireExisting(name, "Tool::params");
  return pimpl_->Read(name, "Tool::params").second;
}

void Tool::Add(const std::string& name, const ToolParams& params) {
  RequireIdle(*pimpl_->robot, "Tool::Add");
  // The record is built before the name check, so parameters that can't be converted throw before
  // the name is looked up.
  const uvo_msgs::msg::ToolData tool = uvo_impl::ToolRecord(name, params, "Tool::Add");
  pimpl_->tools.RequireAbsent(name, "Tool::Add");
  pimpl_->Send(robot_command::kAddTool, tool, "Tool::Add");
}

void Tool::Update(const std::string& name, const ToolParams& params) {
  RequireIdle(*pimpl_->robot, "Tool::Update");
  const uvo_msgs::msg::ToolData tool = uvo_impl::ToolRecord(name, params, "Tool::Update");
  pimpl_->tools.RequireExisting(name, "Tool::Update");
  pimpl_->Send(robot_command::kUpdateTool, tool, "Tool::Update");
}

void Tool::Remove(const std::string& name) {
  RequireIdle(*pimpl_->robot, "Tool::Remove");
  // The flange tool is refused with std::logic_error before the existence check.
  if (name == uvo_impl::kFlangeToolName) {
    throw std::logic_error(
        Tagged("Tool::Remove", std::string("Removing [").append(uvo_impl::kFlangeToolName).append("] is not allowed")));
  }
  pimpl_->tools.RequireExisting(name, "Tool::Remove");
  // Remove and Switch send a record that carries the name plus default-constructed parameters.
  pimpl_->Send(robot_command::kRemoveTool, uvo_impl::ToolRecord(name, ToolParams{}, "Tool::Remove"), "Tool::Remove");
}

void Tool::Switch(const std::string& name) {
  RequireIdle(*pimpl_->robot, "Tool::Switch");
  pimpl_->tools.RequireExisting(name, "Tool::Switch");
  pimpl_->Send(robot_command::kSwitchTool, uvo_impl::ToolRecord(name, ToolParams{}, "Tool::Switch"), "Tool::Switch");
}

ToolParams Tool::CalibratePayloadParams(bool tool_mounted) {
  constexpr std::string_view kScope = "Tool::CalibratePayloadParams";
  RequireIdle(*pimpl_->robot, kScope);
  Robot& robot = uvo_impl::DrivenRobot(*pimpl_);
  // The mode is switched without any check, and nothing switches it back, so the robot stays in
  // NRT_PLAN_EXECUTION after Stop.
  robot.SwitchMode(Mode::NRT_PLAN_EXECUTION);
  robot.ExecutePlan(std::string(uvo_impl::PayloadPlanName(tool_mounted)), false, true);
  // The lambdas capture `robot` by reference and are used only within this call.
  uvo_impl::WaitDuringCalibration([&robot] { return robot.busy(); }, [&robot] { return uvo_impl::HealthOf(robot); },
                                  Mode::NRT_PLAN_EXECUTION, std::chrono::seconds(1), kScope);
  // The identified payload is requested before Stop is called.
  const ToolParams payload = uvo_impl::RequestIdentifiedPayload(pimpl_->client->operations_rpc);
  robot.Stop();
  return payload;
}

}  // namespace zantic::uvo
