#pragma once

#include <string>
#include <string_view>

#include "client/rpc_result.hpp"

namespace zantic::uvo_impl {

// The tag that begins every exception message of an operation:
// "[zantic::uvo::" + scope + "] ", with scope "Robot::Enable", "Device" and so on.
std::string Tagged(std::string_view scope, std::string_view message);

// Throws std::runtime_error "<tag> No reply from the robot" when a query's
// result failed.
void RequireReply(const RpcResult& result, std::string_view scope);

// Throws std::runtime_error "<tag> Failed to deliver the request" when a
// command's result failed.
void RequireDelivered(const RpcResult& result, std::string_view scope);

}  // namespace zantic::uvo_impl
