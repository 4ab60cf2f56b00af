#pragma once

#include <array>
#include <string>
#include <vector>

#include "client/rpc_result.hpp"
#include "msgs/zantic_qel_msgs/msg/RPCReply.hpp"
#include "zantic/uvo/data.hpp"

// Decoders of data-service replies that have passed the success rule.
namespace zantic::uvo_impl {

/// The plan information from exactly 8 texts: six names, then the velocity
/// scale (as std::stod reads it in the "C" locale, whatever locale the
/// program has set) and the waiting-for-step flag (std::stoi, nonzero is
/// true). Another count fails with "[zantic::uvo::Robot] Size of plan info
/// container is incorrect", also logged at ERROR. A text that holds no
/// number throws the standard conversion's std::invalid_argument or
/// std::out_of_range, with the six names already written into `info`.
RpcResult DecodePlanInfo(const std::vector<std::string>& texts, uvo::PlanInfo& info);

/// The configuration score: floats 2 to 4 into `first`, floats 5 to 7 into
/// `second`. A reply with fewer than 8 floats fails.
RpcResult DecodeConfigurationScore(const zantic_qel_msgs::msg::RPCReply& reply, std::array<double, 3>& first,
                                   std::array<double, 3>& second);

}  // namespace zantic::uvo_impl
