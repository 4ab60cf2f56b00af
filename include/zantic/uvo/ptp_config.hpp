#pragma once

#include <string>

namespace zantic::uvo {

/// Network port of the control box that carries the clock synchronisation.
/// Only the three enumerators are valid.
enum class NetworkPort : int {
  /// Port 0.
  PORT_0 = 0,
  /// Port 1.
  PORT_1 = 1,
  /// Port 2.
  PORT_2 = 2,
};

/// Clock-synchronisation (PTP) settings of the robot. The library stores and
/// forwards them; the robot defines the meaning of the two flags.
struct PtpConfig {
  /// First flag of the robot's PTP settings.
  bool flag_a = false;
  /// Network port that carries PTP.
  NetworkPort network_port = NetworkPort::PORT_0;
  /// Time zone of the robot's clock, for example "UTC-8".
  std::string time_zone = "UTC-8";
  /// Second flag of the robot's PTP settings.
  bool flag_b = true;
};

}  // namespace zantic::uvo
