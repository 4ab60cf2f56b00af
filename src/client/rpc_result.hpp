#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "base/logger.hpp"

namespace zantic::uvo_impl {

/// Outcome of a set-up, a remote call or a motion-command send: a success
/// flag and a message, which is empty on success.
using RpcResult = std::pair<bool, std::string>;

/// Message of a reply that lacks an entry its decoder must read.
inline constexpr std::string_view kIncompleteReplyMessage = "Server reply lacks expected data";

/// The result of every successful operation: {true, ""}.
inline RpcResult Succeeded() { return {true, {}}; }

/// A failed operation with its message.
inline RpcResult Failed(std::string message) { return {false, std::move(message)}; }

/// Logs `message` at DEBUG and returns it as a failed result.
inline RpcResult FailedWithDebugLine(std::string_view message) {
  base::Logger::instance().Debug(message);
  return Failed(std::string(message));
}

}  // namespace zantic::uvo_impl
