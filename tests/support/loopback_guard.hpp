#pragma once

namespace zantic::test {

/// Whether only loopback is up, as inside tools/netns-run. When another
/// interface is up it says so on stderr, naming `program`, and returns false:
/// a program that creates DDS participants must then not run.
bool OnlyLoopbackIsUp(const char* program);

}  // namespace zantic::test
