#pragma once

#include <string_view>

#include "zantic/uvo/ptp_config.hpp"

namespace zantic::uvo_impl {

// Whether `text` holds a white-space character (space, tab, line feed,
// vertical tab, form feed, carriage return). Every byte is classified as an
// unsigned char, so bytes above 127 are classified too.
bool ContainsWhitespace(std::string_view text);

// The checks of new PTP settings, the port before the time zone. Throws
// std::invalid_argument "[zantic::uvo::Maintenance::SetPtpConfig] Input
// parameter [config.network_port] is not a valid NetworkPort" for a port
// above 2 (as an unsigned value), then "... Input parameter
// [config.time_zone] is empty or contains whitespace", then "... Input
// parameter [config.time_zone] contains a zero byte".
void CheckPtpConfig(const uvo::PtpConfig& config);

}  // namespace zantic::uvo_impl
