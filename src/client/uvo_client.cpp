/*
 * Owns every channel to one robot and its two background monitors. connect runs start_services,
 * which creates the components in a fixed order and stops at the first failure. Unless lite, it
 * then starts one thread that sends heartbeats and turns the sample counts into connected and
 * data_stream_stalled, and another that feeds the late-command count into a TimelinessWindow. The
 * destructor stops and joins both threads before members are destroyed.
 */
#include "client/uvo_client.hpp"

#include <chrono>
#include <functional>
#include <stdexcept>

#include "base/logger.hpp"
#include "client/connection_watch.hpp"
#include "client/open_channel.hpp"
#include "client/topic_names.hpp"

namespace zantic::uvo_impl {
namespace {

using base::Logger;
using base::LogLevel;

constexpr std::uint32_t kDomainId = 10;
constexpr int kHeartbeatDepth = 10;
// Ten checks 200 ms apart bound connect's wait to about 2 s.
constexpr int kConnectionChecks = 10;
constexpr std::chrono::milliseconds kConnectionCheckPause{200};
constexpr std::chrono::milliseconds kTimelinessCyclePeriod{1};

std::string ConnectFailureText(const std::string& serial_number) {
  return "[zantic::uvo::Robot] Failed to connect to [" + serial_number +
         "]. Please check that: a) Remote mode (Ethernet) is enabled on the target robot; b) Ethernet connection "
         "with the target robot is established; c) The specified serial number of the target robot is correct; "
         "d) No firewall is active or this UVO program is whitelisted; e) UVO version is compatible with the "
         "target robot's software version";
}

// The steady clock keeps the timeliness window immune to wall-clock changes; only differences
// between readings matter.
std::int64_t SteadyNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// The default participant gets 0 as its shared-memory segment size.
UVOClient::UVOClient(const std::vector<std::string>& network_interface_whitelist, bool verbose)
    : default_node("zantic_uvo_default_node", 0, kDomainId, network_interface_whitelist),
      rt_node("zantic_uvo_rt_udp_node", kDomainId, network_interface_whitelist),
      verbose_(verbose) {}

UVOClient::~UVOClient() {
  auto& logger = Logger::instance();
  // Each monitor polls this flag once per cycle, so a join waits at most one sleep plus the
  // current cycle's work.
  stop_monitors_.store(true);
  // Only a non-lite connect starts the threads; joining here keeps them from reading subscribers
  // that are about to be destroyed.
  if (connection_monitor_.joinable()) {
    connection_monitor_.join();
    logger.Debug("Connection monitor thread exited");
  }
  if (timeliness_monitor_.joinable()) {
    timeliness_monitor_.join();
    logger.Debug("Timeliness monitor thread exited");
  }
  if (verbose_) {
    logger.log(LogLevel::INFO, ">>>>> Zantic UVO exited <<<<<");
  }
}

RpcResult UVOClient::start_services(const std::string& serial_number, bool lite) {
  auto& logger = Logger::instance();
  const std::string suffix = TopicSuffix(serial_number);
  logger.Debug("[zantic::uvo::Robot] Middleware topic suffix: [{}]", suffix);
  logger.Debug("[zantic::uvo::Robot] Starting communication services ...");

  // The lambdas capture suffix by reference, which holds because the loop below runs them before
  // this function returns.
  std::vector<std::function<RpcResult()>> set_ups;
  if (!lite) {
    // The heartbeat is set up directly because its Init throws rather than returning an RpcResult.
    auto heartbeat = std::make_shared<HeartbeatPublisher>(default_node.participant(),
                                                          ChannelName(topic_prefix::kHeartbeat, suffix));
    heartbeat->Init(kHeartbeatDepth);
    std::this_thread::sleep_for(kChannelSetUpPause);
    // Stored only after Init succeeds, so a throwing Init leaves heartbeat_pub_ null.
    heartbeat_pub_ = std::move(heartbeat);
    // Motion commands, stream data and the event log exist only in a full client.
    set_ups.emplace_back([&] { return motion_commands_pub.Init(rt_node, suffix); });
  }
  set_ups.emplace_back([&] { return rt_states_sub.Init(rt_node, suffix); });
  set_ups.emplace_back([&] { return operations_rpc.Init(default_node, suffix); });
  if (!lite) {
    set_ups.emplace_back([&] { return qel_data_stream.Init(rt_node, suffix); });
    set_ups.emplace_back([&] { return qel_log_event.Init(default_node, suffix); });
  }
  set_ups.emplace_back([&] { return qel_data_rpc.Init(default_node, suffix); });

  // Returns at the first failed set-up; components already initialised stay as they are.
  for (const auto& set_up : set_ups) {
    RpcResult result = set_up();
    if (!result.first) {
      return result;
    }
  }
  logger.Debug("[zantic::uvo::Robot] Communication services started");
  return Succeeded();
}

void UVOClient::connect(const std::string& serial_number, bool lite) {
  if (!start_services(serial_number, lite).first) {
    throw std::runtime_error("[zantic::uvo::Robot] Failed to start communication services");
  }
  if (lite) {
    return;
  }
  // Both threads capture this; the destructor's joins keep them from outliving the members they
  // read.
  connection_monitor_ = std::thread([this] { MonitorConnection(rt_states_sub, qel_data_stream); });
  timeliness_monitor_ = std::thread([this] { MonitorTimeliness(rt_states_sub); });
  if (verbose_) {
    Logger::instance().log(LogLevel::INFO, "[zantic::uvo::Robot] Searching for [{}] ...", serial_number);
  }
  // If the monitor sets connected after 600 ms, the fourth check returns.
  for (int check = 0; check < kConnectionChecks; ++check) {
    if (connected.load()) {
      return;
    }
    std::this_thread::sleep_for(kConnectionCheckPause);
  }
  // One last read catches a connection made during the final pause.
  if (!connected.load()) {
    // The monitors keep running after this throw until the destructor stops them.
    throw std::runtime_error(ConnectFailureText(serial_number));
  }
}

void UVOClient::MonitorConnection(const RealtimeStatesSub& states, const QELDataStream& stream) {
  auto& logger = Logger::instance();
  // The same default Bool goes out every cycle.
  const std_msgs::msg::Bool heartbeat;
  ConnectionWatch watch;
  ConnectionWatch stream_watch;
  while (!stop_monitors_.load()) {
    std::this_thread::sleep_for(ConnectionWatch::kCyclePeriod);
    // A null publisher counts as a missed send.
    const bool sent = heartbeat_pub_ != nullptr && heartbeat_pub_->Publish(heartbeat);
    if (!sent && verbose_) {
      logger.log(LogLevel::WARN, "[zantic::uvo::Robot] Missed 1 heartbeat signal transmission");
    }
    const auto verdict = watch.Observe(states.received_states_count.load());
    if (verbose_ && verdict.transition == ConnectionWatch::Transition::kConnected) {
      logger.log(LogLevel::INFO, "[zantic::uvo::Robot] Connected to the robot");
    } else if (verbose_ && verdict.transition == ConnectionWatch::Transition::kDisconnected) {
      logger.log(LogLevel::WARN, "[zantic::uvo::Robot] Disconnected from the robot, waiting for reconnection ...");
    }
    // Written every cycle, not only on transitions.
    connected.store(verdict.connected);
    const auto stream_verdict = stream_watch.Observe(stream.received_basic_count.load());
    // The flag changes only on a transition, so it stays false until the stream has first arrived
    // and then stopped.
    if (stream_verdict.transition != ConnectionWatch::Transition::kNone) {
      data_stream_stalled.store(stream_verdict.transition == ConnectionWatch::Transition::kDisconnected);
    }
  }
}

void UVOClient::MonitorTimeliness(RealtimeStatesSub& states) {
  while (!stop_monitors_.load()) {
    const std::int64_t now = SteadyNanoseconds();
    const std::int64_t failures_total = states.timeliness_failure_count();
    // The limit is reread each cycle, and the flag is overwritten, so it clears once the window
    // falls back under the limit.
    reached_timeliness_failure_limit.store(
        timeliness_samples_.Update(now, failures_total, timeliness_failure_limit.load()));
    // Sleeping after the work makes each cycle 1 ms plus the time of one Update.
    std::this_thread::sleep_for(kTimelinessCyclePeriod);
  }
}

}  // namespace zantic::uvo_impl
