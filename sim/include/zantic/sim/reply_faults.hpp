#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "zantic/sim/fault_plan.hpp"

namespace zantic::sim {

/// Offset added to the echoed command number of a reply with a wrong echo.
inline constexpr int kWrongEchoOffset = 1000;

namespace detail {

template <typename T>
void Spoil(std::vector<T>& list, MalformedReply malformed, const T& extra) {
  switch (malformed) {
    case MalformedReply::kEmptyLists:
      list.clear();
      break;
    case MalformedReply::kMissingLastEntry:
      if (!list.empty()) {
        list.pop_back();
      }
      break;
    case MalformedReply::kExtraEntry:
      if (!list.empty()) {
        list.push_back(extra);
      }
      break;
    default:
      break;
  }
}

}  // namespace detail

/// Applies the reply faults of `decision` (not the drop or the delay) to a
/// reply of either service: cleared success flag, wrong echo, spoiled lists.
template <typename Reply>
void ApplyReplyFaults(const FaultDecision& decision, Reply& reply) {
  if (decision.fail) {
    reply.success(false);
  }
  if (decision.wrong_echo) {
    reply.cmd_id() = static_cast<std::remove_reference_t<decltype(reply.cmd_id())>>(reply.cmd_id() + kWrongEchoOffset);
  }
  detail::Spoil(reply.string_values(), decision.malformed, std::string("extra"));
  detail::Spoil(reply.float_values(), decision.malformed, 0.0F);
  if (decision.malformed == MalformedReply::kWrongFirstText && !reply.string_values().empty()) {
    reply.string_values().front() += "~";
  }
  if (decision.malformed == MalformedReply::kEmptyEntry) {
    reply.string_values().emplace_back();
  }
  if constexpr (requires { reply.int_values(); }) {
    detail::Spoil(reply.int_values(), decision.malformed, 0);
    if (decision.malformed == MalformedReply::kWrongFirstInteger && !reply.int_values().empty()) {
      reply.int_values().front() ^= 1;
    }
    if (decision.malformed == MalformedReply::kEmptyLists) {
      reply.byte_data().clear();
    }
  }
}

}  // namespace zantic::sim
