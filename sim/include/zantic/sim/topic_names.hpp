#pragma once

#include <string>

namespace zantic::sim {

/// The full DDS topic names of one robot, "rt/" included, written out here
/// from the serial number on the robot's side of the wire.
struct TopicNames {
  std::string heartbeat;
  std::string realtime_states;
  std::string motion_commands;
  std::string uvo_request;
  std::string uvo_reply;
  std::string basic_stream_data;
  std::string extra_stream_data;
  std::string robot_log;
  std::string qel_request;
  std::string qel_reply;

  /// The names for `serial_number`, in which every '-' becomes '_'.
  static TopicNames ForSerial(const std::string& serial_number);
};

}  // namespace zantic::sim
