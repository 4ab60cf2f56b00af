// Entry point of the tests that create DDS participants. They must run in a
// private network namespace (tools/netns-run) where only loopback is up, so
// that no packet can leave the machine and parallel tests cannot meet.
#include <gtest/gtest.h>

#include <cstdlib>

#include "loopback_guard.hpp"
#include "run_all_tests.hpp"

int main(int argc, char** argv) {
  if (!zantic::test::OnlyLoopbackIsUp(argv[0])) {
    return 2;
  }
  unsetenv("FASTRTPS_DEFAULT_PROFILES_FILE");
  unsetenv("ROS_DISCOVERY_SERVER");
  testing::InitGoogleTest(&argc, argv);
  return zantic::test::RunAllTests();
}
