/*
 * Builds a robot-service request in one call, so a test can name a command and optionally its
 * integer, float and string parameters and its text, leaving the rest at their defaults.
 */
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "msgs/uvo_msgs/msg/RPCRequest.hpp"

namespace zantic::sim::test {

/// A robot-service request of command `cmd` with its lists and text.
inline uvo_msgs::msg::RPCRequest MakeRequest(std::uint16_t cmd, std::vector<std::int32_t> ints = {},
                                             std::vector<float> floats = {}, std::vector<std::string> strings = {},
                                             const std::string& text = "") {
  uvo_msgs::msg::RPCRequest request;
  request.cmd_id(cmd);
  request.int_params(std::move(ints));
  request.float_params(std::move(floats));
  request.string_params(std::move(strings));
  request.cmd_text() = text;
  return request;
}

}  // namespace zantic::sim::test
