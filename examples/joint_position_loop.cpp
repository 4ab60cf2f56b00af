// The shortest control loop to start from: switches the robot to
// RT_JOINT_POSITION, streams a small joint motion at 1 kHz for two seconds,
// checks every set-point against the joints measured 5 ms later, and stops
// the robot. The gaps, set against the swing's size, show whether the robot
// followed: it prints the largest and the median, and ends with a non-zero
// status when more than half of the gaps exceed a quarter of the swing
// (examples::kFollowLimit). Against the simulated robot both stay below 1 %
// on a quiet machine; on a busy one, where the simulator waits for the
// processor, the largest reaches tens of percent while the median stays low.
// A robot that kept still is off by up to 100 %, 50 % in the median.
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
#include <ostream>
#include <string>
#include <vector>

#include "common.hpp"
#include "zantic/uvo/robot.hpp"

int main(int argc, char** argv) {
  const std::string serial_number = argc > 1 ? argv[1] : "Varno4-SIM0001";
  const std::string interface_address = argc > 2 ? argv[2] : "127.0.0.1";
  constexpr int kCycles = 2000;       // 2 s of 1 ms
  constexpr double kAmplitude = 0.1;  // rad
  constexpr int kLag = 5;             // cycles from a set-point to the measurement checked against it
  try {
    zantic::uvo::Robot robot(serial_number, {interface_address}, false);

    // The set-points and the list of gaps are sized here, before the loop
    // runs; the loop reads the robot's states once a cycle, the most that
    // states() is meant for, and allocates nothing else.
    const std::vector<double> start = robot.states().q;
    examples::JointSetPoint point(start);
    examples::JointSetPoint earlier(start);
    std::vector<double> gaps;
    gaps.reserve(kCycles);
    int sent = 0;
    std::string refusal;

    examples::MillisecondLoop loop([&] {
      if (sent == kCycles) {
        return false;
      }
      if (sent >= kLag) {
        // Where the joints are now against where they were sent kLag cycles ago.
        examples::FillSwing(start, kAmplitude, kCycles, sent - kLag, earlier);
        gaps.push_back(examples::LargestDifference(robot.states().q, earlier.q));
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
    robot.Stop();

    std::cout << loop.Describe() << "Sent " << sent << " joint position commands at 1 kHz.\n";
    if (!refusal.empty()) {
      std::cout << "The robot refused the next one: " << refusal << "\n";
    }
    const examples::Tracking tracking = examples::TrackingOf(gaps, kAmplitude);
    examples::WriteTracking(std::cout, tracking, [&](std::ostream& out) {
      out << std::fixed << std::setprecision(5) << "Tracking: " << kLag
          << " ms after each set-point the joints were within " << tracking.largest * kAmplitude << " rad of it,\n"
          << std::setprecision(1) << 100.0 * tracking.largest << " % of the swing's " << kAmplitude
          << " rad; half of the set-points within " << 100.0 * tracking.median << " %.\n";
    });
    std::cout << "Stopped: control mode " << examples::NameOf(examples::kModeNames, static_cast<int>(robot.mode()))
              << "\n";
    return refusal.empty() && sent == kCycles && examples::Followed(tracking) ? EXIT_SUCCESS : EXIT_FAILURE;
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    return EXIT_FAILURE;
  }
}
