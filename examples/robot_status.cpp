// Connects to a robot, prints its description, its operational status and a
// few of its states, then waits a moment for the first entry of its event log.
//
//   robot_status [serial number] [IPv4 address of the interface to use]
//
// Defaults: the simulated robot "Varno4-SIM0001" on the loopback interface.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <exception>
#include <iomanip>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "zantic/uvo/robot.hpp"

namespace {

// Texts of the operational statuses and names of the control modes, by number.
constexpr std::array<const char*, 12> kStatusTexts{
    "Unknown status", "Ready", "System booting", "E-Stop not released", "Not enabled", "Releasing brakes",
    "Minor fault occurred", "Critical fault occurred", "In reduced state", "In recovery state", "In Manual mode",
    "In regular Auto mode"};
constexpr std::array<const char*, 13> kModeNames{
    "UNKNOWN", "IDLE", "RT_JOINT_TORQUE", "RT_JOINT_IMPEDANCE", "NRT_JOINT_IMPEDANCE", "RT_JOINT_POSITION",
    "NRT_JOINT_POSITION", "NRT_PLAN_EXECUTION", "NRT_PRIMITIVE_EXECUTION", "RT_CARTESIAN_MOTION_FORCE",
    "NRT_CARTESIAN_MOTION_FORCE", "NRT_SUPER_PRIMITIVE", "AUTO_RECOVERY"};

template <std::size_t N>
const char* NameOf(const std::array<const char*, N>& names, int number) {
  return number >= 0 && static_cast<std::size_t>(number) < N ? names[static_cast<std::size_t>(number)] : "?";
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
    std::cout << "Operational status: " << NameOf(kStatusTexts, static_cast<int>(robot.operational_status())) << "\n";
    std::cout << "Control mode: " << NameOf(kModeNames, static_cast<int>(robot.mode())) << "\n";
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

    const auto events = AwaitEvents(robot, std::chrono::seconds(3));
    if (events.empty()) {
      std::cout << "The robot reported no event within 3 s.\n";
    } else {
      std::cout << "First event of the robot's log:\n" << events.front() << "\n";
    }
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
