// A user's program: prints the version of the library it was compiled
// against and, given a serial number, connects to that robot on the loopback
// interface and prints what it is.
//   consumer [serial number]
#include <exception>
#include <iostream>

#include "every_public_header.hpp"

int main(int argc, char** argv) {
  std::cout << "zantic::uvo " << zantic::uvo::kVersion << " (" << zantic::uvo::kVersionMajor << '.'
            << zantic::uvo::kVersionMinor << '.' << zantic::uvo::kVersionPatch << ")\n";
  if (argc < 2) {
    return 0;
  }
  try {
    const zantic::uvo::Robot robot(argv[1], {"127.0.0.1"}, false);
    const zantic::uvo::RobotInfo info = robot.info();
    std::cout << "Connected to " << info.serial_num << ", a " << info.model_name << " with " << info.DoF
              << " joints\n";
  } catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return 1;
  }
  return 0;
}
