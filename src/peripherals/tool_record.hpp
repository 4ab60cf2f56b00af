#pragma once

#include <string>
#include <string_view>

#include "msgs/uvo_msgs/msg/ToolData.hpp"
#include "zantic/uvo/tool_params.hpp"

namespace zantic::uvo_impl {

// The tool record of a tool command: `name`, then mass, centre of mass,
// inertia and TCP location of `params` as the floats of the wire. A value
// that is no finite float throws std::invalid_argument "<tag of scope> Input
// parameter [params] contains value outside the valid range".
uvo_msgs::msg::ToolData ToolRecord(const std::string& name, const uvo::ToolParams& params, std::string_view scope);

}  // namespace zantic::uvo_impl
