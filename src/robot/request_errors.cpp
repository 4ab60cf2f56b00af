/*
 * Builds the tagged exception messages shared by the robot operations. It also turns a failed RPC
 * result into a std::runtime_error whose text depends on whether the call was a query or a
 * command.
 */
#include "robot/request_errors.hpp"

#include <stdexcept>

namespace zantic::uvo_impl {

std::string Tagged(std::string_view scope, std::string_view message) {
  std::string text;
  // 16 is the length of "[zantic::uvo::" plus "] ". For example, scope "Robot::StopPlan" and
  // message "x" give "[zantic::uvo::Robot::StopPlan] x".
  text.reserve(16 + scope.size() + message.size());
  text.append("[zantic::uvo::").append(scope).append("] ").append(message);
  return text;
}

// Only the success flag (`first`) of the result is checked.
void RequireReply(const RpcResult& result, std::string_view scope) {
  if (!result.first) {
    throw std::runtime_error(Tagged(scope, "No reply from the robot"));
  }
}

void RequireDelivered(const RpcResult& result, std::string_view scope) {
  if (!result.first) {
    throw std::runtime_error(Tagged(scope, "Failed to deliver the request"));
  }
}

}  // namespace zantic::uvo_impl
