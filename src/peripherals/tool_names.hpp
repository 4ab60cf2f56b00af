#pragma once

#include <string_view>

namespace zantic::uvo_impl {

// The built-in tool of every robot, which can never be removed.
inline constexpr std::string_view kFlangeToolName = "Flange";

// The robot's payload identification plans, with and without a tool mounted.
inline constexpr std::string_view kPayloadPlanWithTool = "PLAN-ToolDynCaliWithTool-UVO";
inline constexpr std::string_view kPayloadPlanNoTool = "PLAN-ToolDynCaliNoTool-UVO";

// The payload identification plan to run for `tool_mounted`.
constexpr std::string_view PayloadPlanName(bool tool_mounted) {
  return tool_mounted ? kPayloadPlanWithTool : kPayloadPlanNoTool;
}

}  // namespace zantic::uvo_impl
