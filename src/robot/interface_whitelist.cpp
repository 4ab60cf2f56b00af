/*
 * Checks whitelist entries with the system's inet_pton and gathers those that fail into one tagged
 * warning.
 */
#include "robot/interface_whitelist.hpp"

#include <arpa/inet.h>

#include <string_view>

#include "robot/request_errors.hpp"

namespace zantic::uvo_impl {

bool IsIpv4Address(std::string_view entry) {
  if (entry.find('\0') != std::string_view::npos) {
    return false;
  }
  const std::string text(entry);
  in_addr address{};
  return inet_pton(AF_INET, text.c_str(), &address) == 1;
}

std::optional<std::string> WhitelistWarning(const std::vector<std::string>& whitelist) {
  std::string ignored;
  for (const std::string& entry : whitelist) {
    if (!IsIpv4Address(entry)) {
      ignored += (ignored.empty() ? "[" : ", [") + entry + "]";
    }
  }
  if (ignored.empty()) {
    return std::nullopt;
  }
  return Tagged("Robot", "Network interface whitelist entries are not IPv4 addresses and will be ignored: " + ignored);
}

}  // namespace zantic::uvo_impl
