#include "loopback_guard.hpp"

#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace zantic::test {
namespace {

// Names of the network interfaces that are up, other than the loopback "lo".
std::vector<std::string> NonLoopbackInterfacesUp() {
  std::vector<std::string> names;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) {
    return {"<getifaddrs failed>"};
  }
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    const bool up = (entry->ifa_flags & IFF_UP) != 0;
    if (up && std::strcmp(entry->ifa_name, "lo") != 0 &&
        std::find(names.begin(), names.end(), entry->ifa_name) == names.end()) {
      names.emplace_back(entry->ifa_name);
    }
  }
  freeifaddrs(list);
  return names;
}

}  // namespace

bool OnlyLoopbackIsUp(const char* program) {
  const auto interfaces = NonLoopbackInterfacesUp();
  if (interfaces.empty()) {
    return true;
  }
  std::fprintf(stderr, "%s: refusing to run: network interface '%s' is up; run through tools/netns-run\n", program,
               interfaces.front().c_str());
  return false;
}

}  // namespace zantic::test

// Every program that creates DDS participants calls OnlyLoopbackIsUp, so this
// is the place for the AddressSanitizer defaults those programs need. Fast DDS
// 2.9 deletes objects through a pointer of the wrong size inside its own
// RTPSWriter and RTPSReader destructors, which AddressSanitizer reports as
// new-delete-type-mismatch whenever an endpoint is deleted. Only that check is
// switched off, only in these programs; tests without participants keep it.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
#endif
