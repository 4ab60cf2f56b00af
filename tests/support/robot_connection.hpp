#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "zantic/uvo/robot.hpp"

namespace zantic::test {

/// The loopback interface, the only one the tests use.
inline const std::vector<std::string> kLoopback{"127.0.0.1"};

/// Constructions that a test makes in all, the first included, while each
/// fails only because the robot was not found in time.
inline constexpr int kConnectionAttempts = 3;

/// Whether `error` is the one a construction throws when the robot was not
/// found in time: "[zantic::uvo::Robot] Failed to connect to [<serial
/// number>]. Please check that: ...".
inline bool IsConnectionFailure(const std::runtime_error& error) {
  const std::string_view what = error.what();
  return what.starts_with("[zantic::uvo::Robot] Failed to connect to [") &&
         what.find("]. Please check that: a) Remote mode (Ethernet) is enabled on the target robot;") !=
             std::string_view::npos &&
         what.ends_with("e) UVO version is compatible with the target robot's software version");
}

/// Returns what `construct` returns, constructing again (up to
/// kConnectionAttempts in all) when it failed only because the robot was not
/// found in time: discovery on a starved machine may outlast the fixed limit of
/// a connection, which is no fault of the code under test. Every other failure,
/// and the last connection failure, is rethrown.
template <class Construct>
auto RetryingConnectionFailures(const Construct& construct) {
  for (int attempt = 1;; ++attempt) {
    try {
      return construct();
    } catch (const std::runtime_error& error) {
      if (attempt == kConnectionAttempts || !IsConnectionFailure(error)) {
        throw;
      }
    }
  }
}

/// A Robot connected to the robot `serial_number`, constructed again when
/// the robot was not found in time (see RetryingConnectionFailures).
inline std::unique_ptr<uvo::Robot> ConnectRobot(const std::string& serial_number,
                                                const std::vector<std::string>& whitelist = kLoopback,
                                                bool verbose = false, bool lite = false) {
  return RetryingConnectionFailures(
      [&] { return std::make_unique<uvo::Robot>(serial_number, whitelist, verbose, lite); });
}

}  // namespace zantic::test
