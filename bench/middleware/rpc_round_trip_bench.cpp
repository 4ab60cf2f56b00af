// Round trip of the request-reply client against an echo in another process,
// side by side with a bare Fast DDS writer/reader ping-pong of the same QoS on
// the same message types, and the cost of one real-time motion-command write.
// Start it through tools/netns-run: it spawns its own echo peer (itself, with
// --peer) in the same private network namespace.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fastdds/dds/core/status/PublicationMatchedStatus.hpp>
#include <fastdds/dds/core/status/StatusMask.hpp>
#include <fastdds/dds/publisher/DataWriter.hpp>
#include <fastdds/dds/publisher/Publisher.hpp>
#include <fastdds/dds/subscriber/DataReader.hpp>
#include <fastdds/dds/subscriber/DataReaderListener.hpp>
#include <fastdds/dds/subscriber/SampleInfo.hpp>
#include <fastdds/dds/subscriber/Subscriber.hpp>
#include <fastdds/dds/topic/Topic.hpp>
#include <fastdds/dds/topic/TypeSupport.hpp>

#include "child_process.hpp"
#include "loopback_guard.hpp"
#include "peer_lifetime.hpp"
#include "middleware/default_node.hpp"
#include "middleware/endpoint_qos.hpp"
#include "middleware/fastdds_publisher.hpp"
#include "middleware/fastdds_rpc_client.hpp"
#include "middleware/fastdds_subscriber.hpp"
#include "middleware/realtime_udp_node.hpp"
#include "middleware/type_registration.hpp"
#include "msgs/uvo_msgs/msg/MotionCommands.hpp"
#include "msgs/uvo_msgs/msg/RPCReply.hpp"
#include "msgs/uvo_msgs/msg/RPCRequest.hpp"
#include "zantic/sim/rpc_responder.hpp"

namespace {

using namespace zantic::middleware2;
using RequestSupport = uvo_msgs::msg::RPCRequestPubSubType;
using ReplySupport = uvo_msgs::msg::RPCReplyPubSubType;
using Request = uvo_msgs::msg::RPCRequest;
using Reply = uvo_msgs::msg::RPCReply;
using Responder = zantic::sim::RpcResponder<RequestSupport, ReplySupport>;
using MotionSupport = uvo_msgs::msg::MotionCommandsPubSubType;

// Every node and responder on both sides gets this whitelist, so the traffic stays on loopback,
// the only interface main lets the program run with.
const std::vector<std::string> kLoopbackOnly = {"127.0.0.1"};
// The peer and the measuring side must share this domain or they never discover each other.
constexpr std::uint32_t kDomain = 10;
// The echo peer serves this channel at rt/bench/rpc_request and rt/bench/rpc_reply.
constexpr char kClientChannel[] = "bench/rpc";
// BarePingPong builds its topic names from this by hand, the same way EchoEndpoints does, so both
// must keep the same prefix and suffixes.
constexpr char kPingChannel[] = "bench/ping";
constexpr char kMotionChannel[] = "bench/motion_commands";
// History depth for the reliable QoS of both bare endpoints.
constexpr int kHistoryDepth = 10;
// Length of each of the six joint vectors filled in SevenJointCommand.
constexpr std::size_t kJoints = 7;
// Per-call time-out for measured calls; the bare path turns it into 2000 ms.
constexpr double kCallTimeoutSec = 2.0;

// ---- the echo peer ----------------------------------------------------------

Responder::Endpoints EchoEndpoints(const std::string& channel) {
  // For example, "bench/ping" gives "rt/bench/ping_request" and "rt/bench/ping_reply".
  return {.domain_id = kDomain,
          .interface_whitelist = kLoopbackOnly,
          .request_topic = "rt/" + channel + "_request",
          .reply_topic = "rt/" + channel + "_reply"};
}

// One reply with no delay that copies the command number, which is what BM_RpcClientCall's
// acceptance test compares.
std::vector<Responder::ScheduledReply> Echo(const Request& request) {
  Reply reply;
  reply.cmd_id(request.cmd_id());
  reply.success(true);
  return {{std::chrono::nanoseconds(0), std::move(reply)}};
}

// Runs in the spawned process: it answers on both channels and holds a motion reader, then blocks
// in lifetime.Wait for up to 10 minutes while the responders keep answering.
int RunPeer() {
  const zantic::test::PeerLifetime lifetime;
  Responder client_echo(EchoEndpoints(kClientChannel), Echo);
  Responder ping_echo(EchoEndpoints(kPingChannel), Echo);
  // A real-time reader, so that motion commands have somewhere to go.
  RealtimeUdpNode motion_node("bench_motion_reader", kDomain, kLoopbackOnly);
  uvo_msgs::msg::MotionCommands motion_buffer;
  // motion_buffer is declared before the reader, so it is destroyed after it.
  FastDDSSubscriber<MotionSupport> motion_reader(motion_node.participant(), kMotionChannel, {}, &motion_buffer, 1);
  // WaitForPeer's last warm-up waits for the motion publisher to match a reader, and this reader
  // is the one it finds.
  motion_reader.InitRealtime();

  lifetime.Wait(std::chrono::minutes(10));
  return 0;
}

// ---- the measuring side -----------------------------------------------------

/// A bare Fast DDS request writer and reply reader with the client's QoS; the
/// caller writes, then waits on a condition variable that the listener signals.
class BarePingPong : public eprosima::fastdds::dds::DataReaderListener {
 public:
  // Registers both types and creates the topics, publisher, subscriber, writer and reader on the
  // shared participant, throwing if any creation returns null; the reader gets this object as its
  // listener, so replies arrive in on_data_available.
  explicit BarePingPong(eprosima::fastdds::dds::DomainParticipant* participant) : participant_(participant) {
    using namespace eprosima::fastdds::dds;
    RequireRegistered(RegisterType(request_type_, participant_));
    RequireRegistered(RegisterType(reply_type_, participant_));
    const std::string channel = std::string("rt/") + kPingChannel;
    // These names must match what the peer's ping responder gets from EchoEndpoints(kPingChannel).
    request_topic_ = participant_->create_topic(channel + "_request", request_type_.get_type_name(), TOPIC_QOS_DEFAULT);
    reply_topic_ = participant_->create_topic(channel + "_reply", reply_type_.get_type_name(), TOPIC_QOS_DEFAULT);
    publisher_ = participant_->create_publisher(PUBLISHER_QOS_DEFAULT);
    subscriber_ = participant_->create_subscriber(SUBSCRIBER_QOS_DEFAULT);
    if (request_topic_ == nullptr || reply_topic_ == nullptr || publisher_ == nullptr || subscriber_ == nullptr) {
      throw std::runtime_error("bare ping-pong: entity creation failed");
    }
    writer_ = publisher_->create_datawriter(
        request_topic_, ReliableWriterQos(publisher_->get_default_datawriter_qos(), kHistoryDepth));
    reader_ = subscriber_->create_datareader(
        reply_topic_, ReliableReaderQos(subscriber_->get_default_datareader_qos(), kHistoryDepth), this);
    if (writer_ == nullptr || reader_ == nullptr) {
      throw std::runtime_error("bare ping-pong: endpoint creation failed");
    }
  }

  // Deletes children before their parents, endpoints first and topics last, because Fast DDS will
  // not delete a publisher, subscriber or topic that still has endpoints.
  ~BarePingPong() override {
    subscriber_->delete_datareader(reader_);
    publisher_->delete_datawriter(writer_);
    participant_->delete_subscriber(subscriber_);
    participant_->delete_publisher(publisher_);
    participant_->delete_topic(reply_topic_);
    participant_->delete_topic(request_topic_);
  }

  /// One request and its reply; false when none came within the time-out.
  bool PingPong(Request& request, std::chrono::milliseconds timeout) {
    // The lock is held from the reset through the write until wait_for releases it, so the
    // listener cannot set replied_ before the reset, and a reply that comes before the wait still
    // satisfies the predicate.
    std::unique_lock lock(mutex_);
    replied_ = false;
    if (!writer_->write(&request)) {
      return false;
    }
    // wait_for returns the predicate's value at the time-out, so false means nothing came. Any
    // valid sample counts; the command number is not compared.
    return replied_changed_.wait_for(lock, timeout, [this] { return replied_; });
  }

  // Takes one sample per call and ignores samples without valid data, so only a real reply wakes
  // the writer.
  void on_data_available(eprosima::fastdds::dds::DataReader* reader) override {
    eprosima::fastdds::dds::SampleInfo info;
    if (reader->take_next_sample(&reply_, &info) != eprosima::fastrtps::types::ReturnCode_t::RETCODE_OK ||
        !info.valid_data) {
      return;
    }
    // Taken so the change to replied_ and the wake-up cannot slip between the waiter's predicate
    // check and its sleep.
    std::lock_guard lock(mutex_);
    replied_ = true;
    replied_changed_.notify_one();
  }

 private:
  eprosima::fastdds::dds::DomainParticipant* participant_;
  eprosima::fastdds::dds::TypeSupport request_type_{new RequestSupport()};
  // The reading end, as the client on the same participant registers it.
  eprosima::fastdds::dds::TypeSupport reply_type_{new ReplySupport(zantic::msgs::TopicEnd::kReading)};
  eprosima::fastdds::dds::Topic* request_topic_ = nullptr;
  eprosima::fastdds::dds::Topic* reply_topic_ = nullptr;
  eprosima::fastdds::dds::Publisher* publisher_ = nullptr;
  eprosima::fastdds::dds::Subscriber* subscriber_ = nullptr;
  eprosima::fastdds::dds::DataWriter* writer_ = nullptr;
  eprosima::fastdds::dds::DataReader* reader_ = nullptr;
  // Buffer for the taken sample, overwritten on each reply and never read otherwise.
  Reply reply_;
  std::mutex mutex_;
  std::condition_variable replied_changed_;
  // Guarded by mutex_; reset by PingPong and set by the listener.
  bool replied_ = false;
};

/// Everything the benchmarks share, created once.
struct Session {
  // Declaration order matters: each participant is built before the endpoints that use it, and
  // destruction in reverse removes the endpoints first.
  DefaultNode node{"bench_rpc_node", 0, kDomain, kLoopbackOnly};
  FastDDSRpcClient<RequestSupport, ReplySupport> client{node.participant(), kClientChannel};
  BarePingPong bare{node.participant()};
  RealtimeUdpNode realtime_node{"bench_rt_node", kDomain, kLoopbackOnly};
  FastDDSPublisher<MotionSupport> motion_publisher{realtime_node.participant(), kMotionChannel};
};

// Set by main around the benchmark run so the benchmark functions, which take only a State, can
// reach the endpoints.
Session* session = nullptr;

// cmd_id is 16 bits; 20000 iterations from 0 stay below 65535, so command numbers do not repeat
// within a run.
Request BenchRequest(std::uint16_t cmd_id) {
  Request request;
  request.cmd_id(cmd_id);
  request.cmd_text("bench");
  return request;
}

// Repeats `attempt` until it succeeds: the peer needs a moment to be discovered.
template <class Attempt>
void WarmUp(const char* what, Attempt attempt) {
  // Each attempt's own time-out bounds the wait: 100 client calls at 0.2 s give at most about 20
  // s.
  for (int tries = 0; tries < 100; ++tries) {
    if (attempt()) {
      return;
    }
  }
  throw std::runtime_error(std::string("no answer from the echo peer: ") + what);
}

/// Runs `round_trip` once per iteration, timing each, and reports the median
/// and the 99th percentile in microseconds.
template <class RoundTrip>
void MeasureRoundTrips(benchmark::State& state, RoundTrip round_trip) {
  std::vector<double> microseconds;
  // With Iterations(kRoundTrips) this reserves 20000 entries, so the loop does not reallocate
  // while timing.
  microseconds.reserve(static_cast<std::size_t>(state.max_iterations));
  std::int64_t failed = 0;
  std::uint16_t cmd_id = 0;
  for (auto _ : state) {
    Request request = BenchRequest(++cmd_id);
    const auto start = std::chrono::steady_clock::now();
    const bool answered = round_trip(request);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    // With UseManualTime the library reports these times rather than the loop's wall time.
    state.SetIterationTime(elapsed.count());
    microseconds.push_back(elapsed.count() * 1e6);
    // Failed round trips are still timed and kept in the percentiles, at up to the full time-out
    // each.
    failed += answered ? 0 : 1;
  }
  std::sort(microseconds.begin(), microseconds.end());
  // After sorting, 20000 samples give index 10000 for the median and 19800 for the 99th
  // percentile.
  state.counters["median_us"] = microseconds[microseconds.size() / 2];
  state.counters["p99_us"] = microseconds[microseconds.size() * 99 / 100];
  state.counters["failed"] = static_cast<double>(failed);
}

// With the acceptance test that the robot client's services pass: the reply
// must echo the request's command number.
void BM_RpcClientCall(benchmark::State& state) {
  Reply reply;
  MeasureRoundTrips(state, [&](const Request& request) {
    // Copied into the predicate so the lambda checks each candidate reply against this call's
    // number.
    const std::int32_t cmd_id = request.cmd_id();
    return session->client.Call(request, reply, kCallTimeoutSec,
                                [cmd_id](const Reply& candidate) { return candidate.cmd_id() == cmd_id; });
  });
}

void BM_BareWriterReaderPingPong(benchmark::State& state) {
  // 2.0 s × 1000 = 2000 ms, the same limit the client gets.
  constexpr auto kTimeout = std::chrono::milliseconds(static_cast<int>(kCallTimeoutSec * 1000));
  MeasureRoundTrips(state, [&](Request& request) { return session->bare.PingPong(request, kTimeout); });
}

// Fills each of the six per-joint vectors with kJoints entries of 0.25.
uvo_msgs::msg::MotionCommands SevenJointCommand() {
  uvo_msgs::msg::MotionCommands command;
  command.mode(2);
  auto& joint = command.joint_cmd();
  for (auto* values : {&joint.torques(), &joint.positions(), &joint.velocities(), &joint.accelerations(),
                       &joint.max_vel(), &joint.max_acc()}) {
    values->assign(kJoints, 0.25F);
  }
  return command;
}

// Times Publish alone in the loop's wall time; each write carries the next cmd_count, and every
// false return counts as refused.
void BM_RealtimePublishMotionCommands(benchmark::State& state) {
  uvo_msgs::msg::MotionCommands command = SevenJointCommand();
  std::int64_t refused = 0;
  for (auto _ : state) {
    command.cmd_count(command.cmd_count() + 1);
    refused += session->motion_publisher.Publish(command) ? 0 : 1;
  }
  state.counters["refused"] = static_cast<double>(refused);
}

// Fixed count, so every repetition of a round-trip benchmark times the same number of calls.
constexpr int kRoundTrips = 20000;

// The two round trips alternate in repetitions, so that drift affects both alike.
BENCHMARK(BM_RpcClientCall)->Iterations(kRoundTrips)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareWriterReaderPingPong)->Iterations(kRoundTrips)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RpcClientCall)->Iterations(kRoundTrips)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareWriterReaderPingPong)->Iterations(kRoundTrips)->UseManualTime()->Unit(benchmark::kMicrosecond);
// No iteration count, so the library picks one.
BENCHMARK(BM_RealtimePublishMotionCommands)->Unit(benchmark::kMicrosecond);

// Order matters: both round-trip paths must answer, then the settling loop runs, and only then is
// the real-time publisher started and matched.
void WaitForPeer() {
  Reply reply;
  // Short 0.2 s tries with no acceptance test: any reply shows the peer has been discovered.
  WarmUp("request-reply client", [&] { return session->client.Call(BenchRequest(1), reply, 0.2); });
  WarmUp("bare ping-pong", [&] {
    Request request = BenchRequest(1);
    return session->bare.PingPong(request, std::chrono::milliseconds(200));
  });
  // Settle caches, allocations and socket buffers before measuring.
  constexpr int kSettlingRoundTrips = 1000;
  // Results are ignored; both paths reuse command number 1.
  for (int i = 0; i < kSettlingRoundTrips; ++i) {
    Request request = BenchRequest(1);
    session->client.Call(request, reply, kCallTimeoutSec);
    session->bare.PingPong(request, std::chrono::milliseconds(200));
  }
  session->motion_publisher.InitRealtime(true);
  WarmUp("motion commands", [] {
    eprosima::fastdds::dds::PublicationMatchedStatus status;
    // The matched count is read before the 100 ms sleep, so the 100 tries span about 10 s.
    session->motion_publisher.writer()->get_publication_matched_status(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return status.current_count > 0;
  });
}

}  // namespace

// The loopback check comes first so neither side runs with other interfaces up, and the peer
// branch comes before benchmark::Initialize so "--peer" never reaches it.
int main(int argc, char** argv) {
  if (!zantic::test::OnlyLoopbackIsUp(argv[0])) {
    return 2;
  }
  if (argc == 2 && std::strcmp(argv[1], "--peer") == 0) {
    return RunPeer();
  }
  benchmark::Initialize(&argc, argv);
  // The peer is this program again; it is stopped when the benchmarks end.
  zantic::test::ChildProcess peer("/proc/self/exe", {"--peer"});
  // Declared after peer, so the session's endpoints are destroyed before the child process object.
  Session shared;
  session = &shared;
  WaitForPeer();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Cleared before shared goes out of scope.
  session = nullptr;
  return 0;
}
