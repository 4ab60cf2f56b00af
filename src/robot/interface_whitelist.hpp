#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zantic::uvo_impl {

// Whether `entry` is an IPv4 address in dotted-decimal form ("192.168.2.100"),
// the only form of whitelist entry that the DDS transport matches against the
// machine's interfaces; interface names and anything else are ignored there.
bool IsIpv4Address(std::string_view entry);

// The warning line that names, in their order, every entry of `whitelist`
// that is not an IPv4 address ("... will be ignored: [eth0], [lo]"), or
// nothing when every entry is one.
std::optional<std::string> WhitelistWarning(const std::vector<std::string>& whitelist);

}  // namespace zantic::uvo_impl
