#pragma once

#include <string>
#include <vector>

namespace zantic::test {

/// Names of the network interfaces that are up, other than the loopback "lo".
std::vector<std::string> NonLoopbackInterfacesUp();

}  // namespace zantic::test
