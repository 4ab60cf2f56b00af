#pragma once

#include <memory>
#include <string>
#include <vector>

#include "zantic/uvo/export.hpp"
#include "zantic/uvo/robot.hpp"
#include "zantic/uvo/tool_params.hpp"

namespace zantic::uvo {

/// The tools that the robot keeps in its own tool list: list them, read the
/// active tool and the parameters of any tool, add, update, remove and
/// activate tools. The robot stores the tools; this object keeps none.
///
/// Every operation sends blocking requests to the robot (each up to three
/// attempts of 2 s). Tool names are compared in full and case-sensitively:
/// "gripper" and "Gripper" are different tools. The built-in tool "Flange"
/// can never be removed. The Robot must outlive this object.
class ZANTIC_UVO_API Tool {
 public:
  /// Shares the connection of `robot`; sends nothing.
  /// @throws std::runtime_error  "[zantic::uvo::Tool] pimpl of Robot instance
  ///         is empty" or "[zantic::uvo::Tool] Failed to access Robot instance".
  explicit Tool(const Robot& robot);
  virtual ~Tool();

  /// Not copyable (nor movable).
  Tool(const Tool&) = delete;
  /// Not assignable.
  Tool& operator=(const Tool&) = delete;

  /// Names of all tools, in the robot's order. One request.
  /// @throws std::runtime_error  "[zantic::uvo::Tool::list] No reply from the robot".
  [[nodiscard]] std::vector<std::string> list() const;

  /// Name of the active tool. One request.
  /// @throws std::runtime_error  "[zantic::uvo::Tool::name] No reply from the robot".
  [[nodiscard]] std::string name() const;

  /// Parameters of the active tool. One request.
  /// @throws std::runtime_error  "[zantic::uvo::Tool::params] No reply from the robot".
  [[nodiscard]] ToolParams params() const;

  /// Parameters of the tool `name`. Two requests: the tool list, then the
  /// parameters.
  /// @throws std::invalid_argument  "[zantic::uvo::Tool::params] Input parameter
  ///         [name] contains a zero byte" (nothing sent), or "[zantic::uvo::Tool::params] The specified
  ///         tool [<name>] does not exist".
  /// @throws std::runtime_error  "[zantic::uvo::Tool::exist] No reply from the
  ///         robot" (no list) or "[zantic::uvo::Tool::params] No reply from the robot".
  [[nodiscard]] ToolParams params(const std::string& name) const;

  /// Whether the robot lists a tool called exactly `name`. One request.
  /// @throws std::runtime_error  "[zantic::uvo::Tool::exist] No reply from the robot".
  [[nodiscard]] bool exist(const std::string& name) const;

  /// Adds the tool `name` with `params` (sent as 32-bit floats), then pauses
  /// 100 ms. Requires IDLE; checks the name against the tool list first.
  /// @throws std::logic_error  "[zantic::uvo::Tool::Add] Robot is not in IDLE mode".
  /// @throws std::invalid_argument  "[zantic::uvo::Tool::Add] Input parameter
  ///         [params] contains value outside the valid range" (a value not
  ///         finite as a 32-bit real; nothing sent), "[zantic::uvo::Tool::Add]
  ///         Input parameter [name] contains a zero byte" (nothing sent), or "[zantic::uvo::Tool::Add] The specified
  ///         tool [<name>] already exists".
  /// @throws std::runtime_error  "[zantic::uvo::Tool::exist] No reply from the
  ///         robot" or "[zantic::uvo::Tool::Add] Failed to deliver the request".
  void Add(const std::string& name, const ToolParams& params);

  /// Replaces the parameters of the tool `name`, then pauses 100 ms. Requires IDLE.
  /// @throws std::logic_error  "[zantic::uvo::Tool::Update] Robot is not in IDLE mode".
  /// @throws std::invalid_argument  "[zantic::uvo::Tool::Update] Input parameter
  ///         [params] contains value outside the valid range" (a value not
  ///         finite as a 32-bit real; nothing sent), "[zantic::uvo::Tool::Update]
  ///         Input parameter [name] contains a zero byte" (nothing sent), or "[zantic::uvo::Tool::Update] The specified
  ///         tool [<name>] does not exist".
  /// @throws std::runtime_error  "[zantic::uvo::Tool::exist] No reply from the
  ///         robot" or "[zantic::uvo::Tool::Update] Failed to deliver the request".
  void Update(const std::string& name, const ToolParams& params);

  /// Removes the tool `name`, then pauses 100 ms. Requires IDLE; "Flange" is
  /// refused before any request.
  /// @throws std::logic_error  "[zantic::uvo::Tool::Remove] Robot is not in
  ///         IDLE mode" or "[zantic::uvo::Tool::Remove] Removing [Flange] is not allowed".
  /// @throws std::invalid_argument  "[zantic::uvo::Tool::Remove] Input parameter
  ///         [name] contains a zero byte" (nothing sent), or "[zantic::uvo::Tool::Remove] The specified
  ///         tool [<name>] does not exist".
  /// @throws std::runtime_error  "[zantic::uvo::Tool::exist] No reply from the
  ///         robot" or "[zantic::uvo::Tool::Remove] Failed to deliver the request".
  void Remove(const std::string& name);

  /// Makes the tool `name` the active one, then pauses 100 ms. Requires IDLE.
  /// @throws std::logic_error  "[zantic::uvo::Tool::Switch] Robot is not in IDLE mode".
  /// @throws std::invalid_argument  "[zantic::uvo::Tool::Switch] Input parameter
  ///         [name] contains a zero byte" (nothing sent), or "[zantic::uvo::Tool::Switch] The specified
  ///         tool [<name>] does not exist".
  /// @throws std::runtime_error  "[zantic::uvo::Tool::exist] No reply from the
  ///         robot" or "[zantic::uvo::Tool::Switch] Failed to deliver the request".
  void Switch(const std::string& name);

  /// Identifies the payload on the flange with the robot's own plan. It
  /// switches the robot to NRT_PLAN_EXECUTION, runs the robot's payload
  /// identification plan ("PLAN-ToolDynCaliWithTool-UVO" or
  /// "PLAN-ToolDynCaliNoTool-UVO"), waits while the robot is busy (looking
  /// every second), reads the identified payload and switches the robot back to
  /// IDLE (Robot::Stop). Stores no tool. Blocks for the whole plan, typically
  /// minutes; never call it from a control loop.
  /// @param tool_mounted  Whether a tool is mounted: chooses the plan.
  /// @return  Mass [kg], centre of mass [m] and inertia [kg m^2] of the
  ///          payload; `tcp_location` is all zero.
  /// @throws std::logic_error  "[zantic::uvo::Tool::CalibratePayloadParams]
  ///         Robot is not in IDLE mode".
  /// @throws std::runtime_error  While the plan runs or once it has ended:
  ///         "... Fault occurred during the calibration", "... Lost the
  ///         connection to the robot during the calibration", "... Robot is
  ///         no longer operational: <status text>" (an engaged E-stop, a
  ///         critical fault) or "... Robot is no longer in control mode
  ///         [NRT_PLAN_EXECUTION]" (stopped by another client or the pendant);
  ///         no stop is issued then. "... Failed to get the calibration
  ///         result", or what Robot::SwitchMode, Robot::ExecutePlan and
  ///         Robot::Stop throw.
  ToolParams CalibratePayloadParams(bool tool_mounted);

  /// The implementation behind the handle; opaque to user programs.
  class Impl;

 private:
  std::unique_ptr<Impl> pimpl_;
};

}  // namespace zantic::uvo
