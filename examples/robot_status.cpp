// Connects to a robot, prints its description, its operational status and a
// few of its states, then waits for the first entry of its event log.
//
//   robot_status [serial number] [IPv4 address of the interface to use]
//
// Defaults: the simulated robot "Varno4-SIM0001" on the loopback interface.
#include <chrono>
#include <cstdlib>
#include <exception>
#include <iomanip>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "zantic/uvo/robot.hpp"

namespace {

using zantic::uvo::Mode;
using zantic::uvo::OperationalStatus;

const char* StatusText(OperationalStatus status) {
  switch (status) {
    case OperationalStatus::READY:
      return "Ready";
    case OperationalStatus::SYSTEM_BOOTING:
      return "System booting";
    case OperationalStatus::ESTOP_NOT_RELEASED:
      return "E-Stop not released";
    case OperationalStatus::NOT_ENABLED:
      return "Not enabled";
    case OperationalStatus::RELEASING_BRAKES:
      return "Releasing brakes";
    case OperationalStatus::MINOR_FAULT:
      return "Minor fault occurred";
    case OperationalStatus::CRITICAL_FAULT:
      return "Critical fault occurred";
    case OperationalStatus::IN_REDUCED_STATE:
      return "In reduced state";
    case OperationalStatus::IN_RECOVERY_STATE:
      return "In recovery state";
    case OperationalStatus::IN_MANUAL_MODE:
      return "In Manual mode";
    case OperationalStatus::IN_AUTO_MODE:
      return "In regular Auto mode";
    default:
      return "Unknown status";
  }
}

const char* ModeText(Mode mode) {
  switch (mode) {
    case Mode::IDLE:
      return "IDLE";
    case Mode::NRT_PLAN_EXECUTION:
      return "NRT_PLAN_EXECUTION";
    case Mode::NRT_PRIMITIVE_EXECUTION:
      return "NRT_PRIMITIVE_EXECUTION";
    case Mode::UNKNOWN:
      return "UNKNOWN";
    default:
      return "a motion control mode";
  }
}

// Waits up to `patience` for the robot to report an event.
std::vector<zantic::uvo::RobotEvent> AwaitEvents(const zantic::uvo::Robot& robot, std::chrono::seconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  auto events = robot.event_log();
  while (events.empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    events = robot.event_log();
  }
  return events;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string serial_number = argc > 1 ? argv[1] : "Varno4-SIM0001";
  const std::string interface_address = argc > 2 ? argv[2] : "127.0.0.1";
  try {
    zantic::uvo::Robot robot(serial_number, {interface_address}, true);

    std::cout << "Robot information:\n" << robot.info() << "\n\n";
    std::cout << "Operational status: " << StatusText(robot.operational_status()) << "\n";
    std::cout << "Control mode: " << ModeText(robot.mode()) << "\n";
    std::cout << "Connected: " << std::boolalpha << robot.connected() << ", fault: " << robot.fault()
              << ", E-stop released: " << robot.estop_released() << ", stopped: " << robot.stopped() << "\n";

    const zantic::uvo::RobotStates states = robot.states();
    std::cout << std::fixed << std::setprecision(3) << "Joint positions [rad]: ";
    for (const double q : states.q) {
      std::cout << q << ' ';
    }
    std::cout << "\nTCP pose [m, quaternion]: ";
    for (const double value : states.tcp_pose) {
      std::cout << value << ' ';
    }
    std::cout << "\n\n";

    const auto events = AwaitEvents(robot, std::chrono::seconds(5));
    if (events.empty()) {
      std::cerr << "The robot reported no event within 5 s\n";
      return EXIT_FAILURE;
    }
    std::cout << "First event of the robot's log:\n" << events.front() << "\n";
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
