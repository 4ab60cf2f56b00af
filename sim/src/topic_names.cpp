/*
 * Builds the ten topic names of one robot from its serial number: a fixed prefix followed by the
 * serial, with the RPC names adding "_request" or "_reply".
 */
#include "zantic/sim/topic_names.hpp"

#include <algorithm>

namespace zantic::sim {

TopicNames TopicNames::ForSerial(const std::string& serial_number) {
  std::string suffix = serial_number;
  // Dashes become underscores, so serial "AB-12" gives the suffix "AB_12" and the heartbeat topic
  // "rt/zantic_uvo/heartbeat/AB_12".
  std::replace(suffix.begin(), suffix.end(), '-', '_');
  return TopicNames{
      .heartbeat = "rt/zantic_uvo/heartbeat/" + suffix,
      .realtime_states = "rt/zantic_uvo/rt_states/" + suffix,
      .motion_commands = "rt/zantic_uvo/motion_commands/" + suffix,
      .uvo_request = "rt/zantic_uvo/RPC/" + suffix + "_request",
      .uvo_reply = "rt/zantic_uvo/RPC/" + suffix + "_reply",
      .basic_stream_data = "rt/zantic_qel/basic_stream_data/" + suffix,
      .extra_stream_data = "rt/zantic_qel/extra_stream_data/" + suffix,
      .robot_log = "rt/zantic_qel/robot_log/" + suffix,
      .qel_request = "rt/zantic_qel/non_stream_rpc/" + suffix + "_request",
      .qel_reply = "rt/zantic_qel/non_stream_rpc/" + suffix + "_reply",
  };
}

}  // namespace zantic::sim
