// Connects to a robot, prints its description, its operational status and a
// few of its states, waits a moment for the first entry of its event log,
// then streams a small joint motion at 1 kHz for two seconds in
// RT_JOINT_POSITION and stops the robot again. Ends with a non-zero status
// when the robot refused a command or did not follow the motion (the rule of
// examples::Followed).
//
//   robot_status [serial number] [IPv4 address of the interface to use]
//
// Defaults: the simulated robot "Varno4-SIM0001" on the loopback interface.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <exception>
#include <iomanip>
#include <iostream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "common.hpp"
#include "zantic/uvo/robot.hpp"

namespace {

using examples::kModeNames;
using examples::kStatusTexts;
using examples::NameOf;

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

// A smooth swing of every joint out by kAmplitude [rad] and back, over
// kCycles cycles of 1 ms.
constexpr int kCycles = 2000;
constexpr double kAmplitude = 0.05;

template <class Condition>
bool AwaitCondition(Condition condition, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!condition() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return condition();
}

// Switches to RT_JOINT_POSITION, streams the swing at 1 kHz, reports how it
// went and what the robot did, and stops the robot. Returns whether the robot
// took every command and followed.
bool StreamSmallMotion(zantic::uvo::Robot& robot) {
  using examples::FillSwing;
  using examples::LargestDifference;
  using zantic::uvo::Mode;
  const std::vector<double> start = robot.states().q;
  examples::JointSetPoint point(start);

  std::atomic<int> sent{0};
  std::atomic<bool> streaming{true};
  std::string refusal;
  // Watches the robot from outside the loop: the differences between the
  // measured joints and the latest set-point, every 10 ms.
  std::vector<double> errors;
  std::thread watcher([&, latest = point]() mutable {
    while (streaming) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      const int k = sent;
      if (k > 0) {
        FillSwing(start, kAmplitude, kCycles, k - 1, latest);
        errors.push_back(LargestDifference(robot.states().q, latest.q));
      }
    }
  });
  examples::MillisecondLoop loop([&] {
    if (sent == kCycles) {
      return false;
    }
    FillSwing(start, kAmplitude, kCycles, sent, point);
    try {
      robot.StreamJointPosition(point.q, point.dq, point.ddq);
    } catch (const std::exception& e) {
      refusal = e.what();
      return false;
    }
    ++sent;
    return true;
  });
  robot.SwitchMode(Mode::RT_JOINT_POSITION);
  const auto began = std::chrono::steady_clock::now();
  loop.Run();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  streaming = false;
  watcher.join();

  std::cout << loop.Describe() << "Sent " << sent << " joint position commands in " << std::setprecision(2) << seconds
            << " s";
  if (!refusal.empty()) {
    std::cout << ", then the robot refused one: " << refusal;
  }
  std::cout << "\n";
  AwaitCondition([&] { return LargestDifference(robot.states().q, point.q) < 1e-4; }, std::chrono::seconds(1));
  const examples::Tracking tracking = examples::TrackingOf(errors, kAmplitude);
  examples::WriteTracking(std::cout, tracking, [&](std::ostream& out) {
    out << std::setprecision(4) << "Tracking of the simulated robot: largest error while streaming "
        << tracking.largest * kAmplitude << " rad, error at the end " << LargestDifference(robot.states().q, point.q)
        << " rad\n";
  });

  robot.Stop();
  std::cout << "Stopped: control mode " << NameOf(kModeNames, static_cast<int>(robot.mode())) << "\n";
  return refusal.empty() && examples::Followed(tracking);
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
    std::cout << "\n";
    return StreamSmallMotion(robot) ? EXIT_SUCCESS : EXIT_FAILURE;
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return EXIT_FAILURE;
  }
}
