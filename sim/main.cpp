// zantic-uvo-sim: a simulated robot arm on DDS, for trying the client library
// without hardware. Run it with its client through examples/run-with-sim
// (installed as zantic-uvo-run-with-sim) to keep both off the network.
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include <pthread.h>
#include <time.h>

#include "zantic/sim/command_line.hpp"
#include "zantic/sim/simulated_robot.hpp"

namespace {

// Blocks SIGINT and SIGTERM in every thread (call before any is started) and
// returns the set, so that the main thread alone takes them with sigwait.
sigset_t BlockStopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  return signals;
}

// An installed simulator finds its arm description in
// <prefix>/share/zantic_uvo/descriptions beside its <prefix>/bin; one in the
// build tree uses the source folder it was built with. An explicit
// --data-dir given later on the command line wins.
std::vector<std::string> InstalledDataDir() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::filesystem::path installed = program.parent_path().parent_path() / "share/zantic_uvo/descriptions";
  if (error || !std::filesystem::is_directory(installed, error)) {
    return {};
  }
  return {"--data-dir", installed.string()};
}

void WaitForStop(const sigset_t& signals, const zantic::sim::CommandLine& command_line) {
  if (!command_line.run_for) {
    int signal = 0;
    sigwait(&signals, &signal);
    return;
  }
  const timespec limit{static_cast<time_t>(command_line.run_for->count()), 0};
  sigtimedwait(&signals, nullptr, &limit);
}

}  // namespace

int main(int argc, char** argv) {
  zantic::sim::CommandLine command_line;
  try {
    std::vector<std::string> arguments = InstalledDataDir();
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    command_line = zantic::sim::ParseCommandLine(arguments);
  } catch (const std::exception& error) {
    std::cerr << "zantic-uvo-sim: " << error.what() << '\n';
    return 2;
  }
  if (command_line.help) {
    std::cout << zantic::sim::UsageText(command_line.options.data_dir);
    return 0;
  }
  const sigset_t signals = BlockStopSignals();
  try {
    zantic::sim::SimulatedRobot robot(command_line.options);
    std::cout << "zantic-uvo-sim: robot " << robot.options().serial_number << " ready on "
              << robot.topics().realtime_states << std::endl;
    WaitForStop(signals, command_line);
    std::cout << "zantic-uvo-sim: stopping after " << robot.log().Snapshot().total_requests << " requests"
              << std::endl;
  } catch (const std::exception& error) {
    std::cerr << "zantic-uvo-sim: " << error.what() << '\n';
    return 1;
  }
  return 0;
}

// Fast DDS 2.9 deletes objects through a pointer of the wrong size inside its
// own endpoint destructors, which AddressSanitizer reports as a
// new-delete-type-mismatch when the robot shuts down. Only that check is
// switched off, and only in this program.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
#endif
