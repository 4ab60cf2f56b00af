// Memory of an idle, connected Robot: resident and virtual size of this
// process once the Robot is constructed against the simulated robot
// (zantic-uvo-sim in a child process) and has been left idle a while, its
// readers receiving the robot's streams. With "locked", all the process's
// memory is locked first, present and future, as the Scheduler does for its
// real-time threads, so that every page the Robot reserves counts as
// resident. Start it through tools/netns-run (as root for "locked"):
//   tools/netns-run build/bench/robot/idle_robot_memory [seconds=10] [locked]
#include <sys/mman.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "child_process.hpp"
#include "loopback_guard.hpp"
#include "process_memory.hpp"
#include "zantic/uvo/robot.hpp"

namespace {

using zantic::test::StatusMegabytes;

const std::string kSerialNumber = "Varno4-BENCH0003";

void Print(const char* when) {
  std::printf("%s: %.1f MB resident, %.1f MB virtual\n", when, StatusMegabytes("VmRSS:"),
              StatusMegabytes("VmSize:"));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (!zantic::test::OnlyLoopbackIsUp(argv[0])) {
    return 2;
  }
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
  const bool locked = argc > 2 && std::strcmp(argv[2], "locked") == 0;
  if (seconds < 1 || seconds > 300 || argc > 3 || (argc == 3 && !locked)) {
    std::fprintf(stderr, "usage: %s [seconds 1-300] [locked]\n", argv[0]);
    return 2;
  }
  if (locked && mlockall(MCL_CURRENT | MCL_FUTURE) == -1) {
    std::fprintf(stderr, "mlockall failed: %s\n", std::strerror(errno));
    return 1;
  }
  zantic::test::ChildProcess sim(ZANTIC_UVO_SIM_PATH, {"--serial", kSerialNumber, "--interface", "127.0.0.1",
                                                       "--run-for-s", std::to_string(seconds + 60)});
  Print("before the Robot");
  zantic::uvo::Robot robot(kSerialNumber, {"127.0.0.1"}, false);
  Print("Robot connected");
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  Print(("idle for " + std::to_string(seconds) + " s").c_str());
  return 0;
}
