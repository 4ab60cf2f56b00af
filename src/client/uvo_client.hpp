#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client/motion_commands_pub.hpp"
#include "client/operations_rpc.hpp"
#include "client/qel_data_rpc.hpp"
#include "client/qel_data_stream.hpp"
#include "client/qel_log_event.hpp"
#include "client/realtime_states_sub.hpp"
#include "client/rpc_result.hpp"
#include "client/timeliness_window.hpp"
#include "middleware/default_node.hpp"
#include "middleware/fastdds_publisher.hpp"
#include "middleware/realtime_udp_node.hpp"
#include "msgs/std_msgs/msg/Bool.hpp"

namespace zantic::uvo_impl {

/// Every communication channel to one robot: the two DDS participants, one
/// component per robot service or stream, the heartbeat and the connection
/// and timeliness monitors. Created with shared ownership by the robot
/// interface, connected once, and shared with the peripheral classes and the
/// model, which use its public components and flags. Members are built in
/// declaration order and destroyed in reverse, the participants last.
class UVOClient {
 public:
  using HeartbeatPublisher = middleware2::FastDDSPublisher<std_msgs::msg::BoolPubSubType>;

  /// Joins DDS domain 10 with the default and the real-time participant,
  /// restricted to `network_interface_whitelist` (IPv4 addresses; empty for
  /// every interface). No channel exists yet. `verbose` enables the progress
  /// lines of connecting, monitoring and closing.
  /// @throws std::runtime_error "Failed to create DDS participant".
  UVOClient(const std::vector<std::string>& network_interface_whitelist, bool verbose);
  UVOClient(const UVOClient&) = delete;
  UVOClient& operator=(const UVOClient&) = delete;
  /// Stops and joins the monitors, then closes every channel and the participants.
  virtual ~UVOClient();

  /// Creates the channels on topics named after `serial_number` (model, '-',
  /// number; every '-' becomes '_'). A `lite` client has only the real-time
  /// states subscriber and the two request-reply clients. Returns the first
  /// failed component set-up; DDS failures are thrown as the middleware's
  /// std::runtime_error. Called once, by connect.
  RpcResult start_services(const std::string& serial_number, bool lite);

  /// Starts the services, then, unless `lite`, the monitors, and waits up to
  /// about 2 s for the robot's real-time states.
  /// @throws std::runtime_error "[zantic::uvo::Robot] Failed to start
  ///         communication services" or "[zantic::uvo::Robot] Failed to
  ///         connect to [<serial number>]. Please check that: ..."
  void connect(const std::string& serial_number, bool lite);

  /// Body of the connection monitor: every 50 ms sends a heartbeat, decides
  /// from `states`' sample count whether the robot is connected and, by the
  /// same rule, from `stream`'s basic sample count whether its data stream
  /// has stalled.
  void MonitorConnection(const RealtimeStatesSub& states, const QELDataStream& stream);

  /// Body of the timeliness monitor: every 1 ms reads `states`' count of late
  /// real-time commands and decides whether the last second exceeds the limit.
  void MonitorTimeliness(RealtimeStatesSub& states);

  /// Participant for the reliable traffic (heartbeat, both RPC services, event log).
  middleware2::DefaultNode default_node;
  /// Participant for the real-time traffic (states, motion commands, stream data).
  middleware2::RealtimeUdpNode rt_node;
  /// The data service's requests.
  QELDataRpc qel_data_rpc;
  /// The data service's basic and extra stream data.
  QELDataStream qel_data_stream;
  /// The robot's event log.
  QELLogEvent qel_log_event;
  /// The robot's real-time states.
  RealtimeStatesSub rt_states_sub;
  /// The robot's motion commands.
  MotionCommandsPub motion_commands_pub;
  /// The robot service's requests.
  OperationsRPC operations_rpc;

 private:
  std::thread connection_monitor_;
  std::thread timeliness_monitor_;

 public:
  /// Whether the robot's real-time states keep arriving; written by the connection monitor.
  std::atomic<bool> connected{false};
  /// Whether the basic stream data, which carry the status words, have
  /// stopped arriving for as long as the real-time states may before the
  /// robot counts as lost; false before their first sample and again with
  /// the next one. Written by the connection monitor.
  std::atomic<bool> data_stream_stalled{false};
  /// Whether more real-time commands than the limit arrived late within the
  /// last second; written by the timeliness monitor.
  std::atomic<bool> reached_timeliness_failure_limit{false};

 private:
  std::atomic<bool> stop_monitors_{false};
  std::shared_ptr<HeartbeatPublisher> heartbeat_pub_;
  const bool verbose_;

 public:
  /// Late real-time commands allowed per second, in percent of 1000 (0 to 100).
  std::atomic<double> timeliness_failure_limit{2.0};

 private:
  TimelinessWindow timeliness_samples_;
};

}  // namespace zantic::uvo_impl
