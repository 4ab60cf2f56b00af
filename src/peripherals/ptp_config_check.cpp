/*
 * Validates PTP settings locally before Maintenance::SetPtpConfig sends them to the robot.
 */
#include "peripherals/ptp_config_check.hpp"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "robot/argument_checks.hpp"
#include "robot/request_errors.hpp"

namespace zantic::uvo_impl {

bool ContainsWhitespace(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

void CheckPtpConfig(const uvo::PtpConfig& config) {
  constexpr std::string_view kScope = "Maintenance::SetPtpConfig";
  // The unsigned cast turns a negative port value such as -1 into a very large number. One
  // comparison therefore rejects values below zero as well as those above PORT_2.
  if (static_cast<unsigned int>(config.network_port) > static_cast<unsigned int>(uvo::NetworkPort::PORT_2)) {
    throw std::invalid_argument(Tagged(kScope, "Input parameter [config.network_port] is not a valid NetworkPort"));
  }
  if (config.time_zone.empty() || ContainsWhitespace(config.time_zone)) {
    throw std::invalid_argument(Tagged(kScope, "Input parameter [config.time_zone] is empty or contains whitespace"));
  }
  // isspace does not count the zero byte, so "UTC" followed by a zero byte passes the check above
  // and is caught here.
  RequireNoZeroByte(config.time_zone, kScope, "config.time_zone");
}

}  // namespace zantic::uvo_impl
