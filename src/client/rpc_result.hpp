#pragma once

#include <string>
#include <utility>

namespace zantic::uvo_impl {

/// Outcome of a set-up, a remote call or a motion-command send: a success
/// flag and a message, which is empty on success.
using RpcResult = std::pair<bool, std::string>;

/// The result of every successful operation: {true, ""}.
inline RpcResult Succeeded() { return {true, {}}; }

/// A failed operation with its message.
inline RpcResult Failed(std::string message) { return {false, std::move(message)}; }

}  // namespace zantic::uvo_impl
