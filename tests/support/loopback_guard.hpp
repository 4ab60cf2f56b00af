#pragma once

#include <string>
#include <vector>

namespace zantic::test {

/// Names of the network interfaces that are up, other than the loopback "lo".
std::vector<std::string> NonLoopbackInterfacesUp();

/// Whether only loopback is up, as inside tools/netns-run. When another
/// interface is up it says so on stderr, naming `program`, and returns false:
/// a program that creates DDS participants must then not run.
bool OnlyLoopbackIsUp(const char* program);

}  // namespace zantic::test
