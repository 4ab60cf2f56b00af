// The shortest control loop to start from: switches the robot to
// RT_JOINT_POSITION, streams a small joint motion at 1 kHz for two seconds,
// reads how closely the joints tracked it, and stops the robot.
//
//   joint_position_loop [serial number] [IPv4 address of the interface to use]
//
// Defaults: the simulated robot "Varno4-SIM0001" on the loopback interface,
// for instance through the runner of the simulated robot:
//   examples/run-with-sim --sim build/sim/zantic-uvo-sim -- build/examples/joint_position_loop
//
// The set-points come from a Scheduler task at real-time priority. A process
// without the privilege for it (SCHED_FIFO) streams from a plain loop that
// sleeps to absolute deadlines instead, and says so.
#include <cstdlib>
#include <exception>
#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

#include "common.hpp"
#include "zantic/uvo/robot.hpp"

int main(int argc, char** argv) {
  const std::string serial_number = argc > 1 ? argv[1] : "Varno4-SIM0001";
  const std::string interface_address = argc > 2 ? argv[2] : "127.0.0.1";
  constexpr int kCycles = 2000;       // 2 s of 1 ms
  constexpr double kAmplitude = 0.1;  // rad
  try {
    zantic::uvo::Robot robot(serial_number, {interface_address}, false);

    // Everything the loop touches is sized here, before it runs.
    const std::vector<double> start = robot.states().q;
    examples::JointSetPoint point(start);
    int sent = 0;
    std::string refusal;

    examples::MillisecondLoop loop([&] {
      if (sent == kCycles) {
        return false;
      }
      examples::FillSwing(start, kAmplitude, kCycles, sent, point);
      try {
        robot.StreamJointPosition(point.q, point.dq, point.ddq);
      } catch (const std::exception& error) {
        refusal = error.what();
        return false;
      }
      ++sent;
      return true;
    });
    robot.SwitchMode(zantic::uvo::Mode::RT_JOINT_POSITION);
    loop.Run();

    // The latest measured joints against the last set-point.
    const double error = examples::LargestDifference(robot.states().q, point.q);
    robot.Stop();

    std::cout << loop.Describe() << "Sent " << sent << " joint position commands at 1 kHz.\n";
    if (!refusal.empty()) {
      std::cout << "The robot refused the next one: " << refusal << "\n";
    }
    std::cout << std::setprecision(3) << "Tracking at the end: the measured joints are within " << error
              << " rad of the last set-point.\n"
              << "Stopped: control mode " << examples::NameOf(examples::kModeNames, static_cast<int>(robot.mode()))
              << "\n";
    return refusal.empty() && sent == kCycles ? EXIT_SUCCESS : EXIT_FAILURE;
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    return EXIT_FAILURE;
  }
}
