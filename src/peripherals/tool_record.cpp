/*
 * Turns a tool name and its parameters into the wire tool record. Each double becomes a 32-bit
 * wire float, and any conversion error is tagged with the caller's scope under the single name
 * "params", whichever field caused it.
 */
#include "peripherals/tool_record.hpp"

#include "robot/command_conversion.hpp"

namespace zantic::uvo_impl {

uvo_msgs::msg::ToolData ToolRecord(const std::string& name, const uvo::ToolParams& params, std::string_view scope) {
  constexpr std::string_view kName = "params";
  uvo_msgs::msg::ToolData tool;
  tool.name(name);
  tool.mass(ToWireFloat(params.mass, scope, kName));
  AssignWireFloats(tool.center_of_mass(), params.center_of_mass, scope, kName);
  AssignWireFloats(tool.inertia(), params.inertia, scope, kName);
  AssignWireFloats(tool.tcp_pose(), params.tcp_location, scope, kName);
  return tool;
}

}  // namespace zantic::uvo_impl
