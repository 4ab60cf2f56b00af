// A flood of samples that the client's readers accept: each just below its
// reader's capacity, so that every one is assembled, decoded and handed to
// the client's own handlers, which keep what they keep (the event log its
// events, the logger its records, the streams their latest sample).
#include "near_capacity_flood.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/logger.hpp"
#include "child_process.hpp"
#include "client/operations_rpc.hpp"
#include "client/qel_data_rpc.hpp"
#include "client/qel_data_stream.hpp"
#include "client/qel_log_event.hpp"
#include "client/realtime_states_sub.hpp"
#include "client/topic_names.hpp"
#include "middleware/default_node.hpp"
#include "middleware/realtime_udp_node.hpp"
#include "msgs/uvo_msgs/msg/RPCReply.hpp"
#include "msgs/uvo_msgs/msg/RealtimeStates.hpp"
#include "msgs/zantic_qel_msgs/msg/AllBasicStreamData.hpp"
#include "msgs/zantic_qel_msgs/msg/AllExtraStreamData.hpp"
#include "msgs/zantic_qel_msgs/msg/EventLog.hpp"
#include "msgs/zantic_qel_msgs/msg/RPCReply.hpp"
#include "peer_lifetime.hpp"
#include "process_memory.hpp"
#include "resident_sampling.hpp"
#include "zantic/sim/dds_endpoints.hpp"

namespace zantic::bench {
namespace {

namespace topic_prefix = uvo_impl::topic_prefix;
using test::StatusMegabytes;

const std::vector<std::string> kLoopbackOnly = {"127.0.0.1"};
// The flooding peer and the idle client both join this domain, over loopback only.
constexpr std::uint32_t kDomain = 11;
// The peer's topic names (TopicOf) and the client's channels (Init) both take this suffix, which
// is how they find each other.
constexpr char kTopicSuffix[] = "BENCH_FLOOD";
// The CDR encapsulation header in front of every serialized body.
constexpr std::uint32_t kEncapsulationSize = 4;
// How far below its reader's capacity each sample stays, at most (alignment).
constexpr std::uint32_t kMargin = 8;
constexpr std::chrono::seconds kMatchLimit{10};

template <class Message>
std::uint32_t PayloadSize(const Message& message) {
  return static_cast<std::uint32_t>(Message::getCdrSerializedSize(message) + kEncapsulationSize);
}

template <class Support>
constexpr std::uint32_t Limit() {
  return Support::kReceiveCapacity - kMargin;
}

// `grow` lengthens a field of `message` by about `step` bytes and `shrink` by
// one element; the field grows while it fits below the limit of `Support`.
template <class Support>
void FillToLimit(typename Support::type& message, const std::function<void(std::size_t)>& grow,
                 const std::function<void()>& shrink) {
  constexpr std::uint32_t limit = Limit<Support>();
  // Steps halve from 1 MiB down to one byte, and at each step the field grows for as long as
  // another step stays within the limit. If each grow added exactly its step, a 20-byte empty
  // message under a 3000-byte limit would grow by 2048, 512, 256, 128, 32 and 4 to reach exactly
  // 3000.
  for (std::size_t step = 1 << 20; step > 0; step /= 2) {
    while (PayloadSize(message) + step <= limit) {
      grow(step);
    }
  }
  // A grow only adds about its step (a new text also brings its length and NUL, and floats come in
  // whole elements), so a sample can end up over the limit; single elements come off until it
  // fits.
  while (PayloadSize(message) > limit) {
    shrink();
  }
}

// Texts of at most 100 000 characters added to `texts` until the sample is full.
template <class Support>
void FillTexts(typename Support::type& message, std::vector<std::string>& texts) {
  constexpr std::size_t kLongestText = 100'000;
  // An empty first text gives back() something to append to.
  texts.emplace_back();
  FillToLimit<Support>(
      message,
      [&](std::size_t step) {
        // A text that would pass 100 000 characters is left as it is and the rest goes into a new
        // one: 99 000 plus a step of 2048 starts a new text of 2048. The append is capped as well,
        // because steps up to 1 MiB are larger than one text may be.
        if (texts.back().size() + step > kLongestText) {
          texts.emplace_back();
        }
        texts.back().append(std::min(step, kLongestText), 'n');
      },
      [&] { texts.back().pop_back(); });
}

template <class Support>
void FillFloats(typename Support::type& message, std::vector<float>& values) {
  FillToLimit<Support>(
      message, [&](std::size_t step) { values.resize(values.size() + std::max<std::size_t>(step / 4, 1), 0.5F); },
      [&] { values.pop_back(); });
}

uvo_msgs::msg::RPCReply FullRobotReply() {
  uvo_msgs::msg::RPCReply reply;
  reply.success(true);
  FillTexts<uvo_msgs::msg::RPCReplyPubSubType>(reply, reply.string_values());
  return reply;
}

zantic_qel_msgs::msg::RPCReply FullDataReply() {
  zantic_qel_msgs::msg::RPCReply reply;
  reply.success(true);
  FillTexts<zantic_qel_msgs::msg::RPCReplyPubSubType>(reply, reply.string_values());
  return reply;
}

// An information event whose four texts share the room equally, all ESC
// bytes, which the console line shows as four characters each.
zantic_qel_msgs::msg::EventLog FullEvent() {
  zantic_qel_msgs::msg::EventLog event;
  event.level(1);
  event.id(4242);
  std::string* const texts[] = {&event.description(), &event.consequences(), &event.probable_causes(),
                                &event.recommended_actions()};
  FillToLimit<zantic_qel_msgs::msg::EventLogPubSubType>(
      event,
      [&](std::size_t step) {
        for (std::string* text : texts) {
          // Each step is split over the four texts, so a step of 8 adds two bytes to each; only
          // the description is trimmed afterwards, so it can end a few bytes shorter than the
          // others.
          text->append(std::max<std::size_t>(step / 4, 1), '\x1b');
        }
      },
      [&] { event.description().pop_back(); });
  return event;
}

zantic_qel_msgs::msg::AllBasicStreamData FullBasicStream() {
  zantic_qel_msgs::msg::AllBasicStreamData data;
  FillFloats<zantic_qel_msgs::msg::AllBasicStreamDataPubSubType>(data, data.joint_states().q());
  return data;
}

zantic_qel_msgs::msg::AllExtraStreamData FullExtraStream() {
  zantic_qel_msgs::msg::AllExtraStreamData data;
  FillFloats<zantic_qel_msgs::msg::AllExtraStreamDataPubSubType>(data, data.joint_targets().q_d());
  return data;
}

// The topic that the client's channel reads: "rt/", then the channel name with kTopicSuffix, then
// `end`, such as "_reply" for a reply topic.
std::string TopicOf(std::string_view prefix, std::string_view end = "") {
  return "rt/" + uvo_impl::ChannelName(prefix, kTopicSuffix) + std::string(end);
}

// One flooded topic: the peer's writer of full samples and the client's channel that reads them.
struct Target {
  const char* name;
  std::uint32_t capacity;  // of the client's reader
  // Sets the writing period: 50 means one sample every 20 000 µs, and 1000 means one every 1000
  // µs.
  int samples_per_second;
  // The peer's writer of full samples on `participant`: a function that writes one.
  std::function<std::function<bool()>(sim::SimParticipant& participant)> make_writer;
};

template <class Support>
std::function<std::function<bool()>(sim::SimParticipant&)> WriterOf(std::string topic, bool reliable,
                                                                      typename Support::type (*full)()) {
  // Nothing is created until the returned factory is called on the peer's participant; then the
  // full sample is built once, and that same sample is written every time.
  return [topic = std::move(topic), reliable, full](sim::SimParticipant& participant) {
    auto writer = std::make_shared<sim::TopicWriter<Support>>(participant, topic,
                                                              sim::EndpointQos{.reliable = reliable, .depth = 10});
    auto sample = std::make_shared<typename Support::type>(full());
    std::fprintf(stderr, "flood: %s, samples of %u bytes\n", topic.c_str(), PayloadSize(*sample));
    const auto deadline = std::chrono::steady_clock::now() + kMatchLimit;
    // Polls every 50 ms for a matched reader, for up to 10 s; when none appears, the writer is
    // returned anyway and flooding starts unmatched.
    while (writer->matched_readers() == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return [writer, sample] { return writer->Write(*sample); };
  };
}

const std::vector<Target>& Targets() {
  // Built once on first use. Reply and event writers are reliable, while stream and state writers
  // are best-effort, and the realtime-states writer sends a default-constructed message rather
  // than one filled to its limit.
  static const std::vector<Target> targets{
      {"robot-reply", uvo_msgs::msg::RPCReplyPubSubType::kReceiveCapacity, 50,
       WriterOf<uvo_msgs::msg::RPCReplyPubSubType>(TopicOf(topic_prefix::kOperationsRpc, "_reply"), true,
                                                   FullRobotReply)},
      {"data-reply", zantic_qel_msgs::msg::RPCReplyPubSubType::kReceiveCapacity, 50,
       WriterOf<zantic_qel_msgs::msg::RPCReplyPubSubType>(TopicOf(topic_prefix::kQelDataRpc, "_reply"), true,
                                                          FullDataReply)},
      {"event", zantic_qel_msgs::msg::EventLogPubSubType::kReceiveCapacity, 1000,
       WriterOf<zantic_qel_msgs::msg::EventLogPubSubType>(TopicOf(topic_prefix::kRobotLog), true, FullEvent)},
      {"basic-stream", zantic_qel_msgs::msg::AllBasicStreamDataPubSubType::kReceiveCapacity, 50,
       WriterOf<zantic_qel_msgs::msg::AllBasicStreamDataPubSubType>(TopicOf(topic_prefix::kBasicStreamData), false,
                                                                    FullBasicStream)},
      {"extra-stream", zantic_qel_msgs::msg::AllExtraStreamDataPubSubType::kReceiveCapacity, 50,
       WriterOf<zantic_qel_msgs::msg::AllExtraStreamDataPubSubType>(TopicOf(topic_prefix::kExtraStreamData), false,
                                                                    FullExtraStream)},
      {"realtime-states", uvo_msgs::msg::RealtimeStatesPubSubType::kReceiveCapacity, 1000,
       WriterOf<uvo_msgs::msg::RealtimeStatesPubSubType>(TopicOf(topic_prefix::kRealtimeStates), false,
                                                         [] { return uvo_msgs::msg::RealtimeStates(); })},
  };
  return targets;
}

bool Aims(const std::string& target, std::string_view topic) { return target == "all" || target == topic; }

// The client's own channels of the topics of `target`, idle: no call, no query.
class IdleClient {
 public:
  // Only the channels of aimed topics are initialized; both stream topics share the one stream
  // channel.
  explicit IdleClient(const std::string& target) {
    const auto aims = [&](std::string_view topic) { return Aims(target, topic); };
    if (aims("robot-reply")) {
      operations_.Init(node_, kTopicSuffix);
    }
    if (aims("data-reply")) {
      data_.Init(node_, kTopicSuffix);
    }
    if (aims("event")) {
      events_.Init(node_, kTopicSuffix);
    }
    if (aims("basic-stream") || aims("extra-stream")) {
      streams_.Init(realtime_node_, kTopicSuffix);
    }
    if (aims("realtime-states")) {
      states_.Init(realtime_node_, kTopicSuffix);
    }
  }

  std::size_t events_kept() const { return events_.events().size(); }

 private:
  // The nodes are declared before the channels, so they are built first and destroyed last.
  middleware2::DefaultNode node_{"bench_near_flood_client", 0, kDomain, kLoopbackOnly};
  middleware2::RealtimeUdpNode realtime_node_{"bench_near_flood_rt_client", kDomain, kLoopbackOnly};
  uvo_impl::OperationsRPC operations_;
  uvo_impl::QELDataRpc data_;
  uvo_impl::QELLogEvent events_;
  uvo_impl::QELDataStream streams_;
  uvo_impl::RealtimeStatesSub states_;
};

// Standard output as a stream for the report, with file descriptor 1 sent to
// /dev/null for the console lines that the client prints.
FILE* ReportStreamWithConsoleSilenced() {
  // Anything already buffered for stdout is flushed while descriptor 1 is still the real output.
  std::fflush(stdout);
  // The duplicate keeps the real output open for the report after descriptor 1 is pointed at
  // /dev/null.
  FILE* report = fdopen(dup(STDOUT_FILENO), "w");
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, STDOUT_FILENO);
  close(null);
  return report;
}

}  // namespace

bool IsNearCapacityTarget(const std::string& target) {
  return target == "all" ||
         std::any_of(Targets().begin(), Targets().end(), [&](const Target& topic) { return target == topic.name; });
}

int RunNearCapacityFlood(const std::string& target, std::chrono::seconds limit) {
  const test::PeerLifetime lifetime;
  sim::SimParticipant participant("bench_near_flood_peer", kDomain, kLoopbackOnly);
  std::atomic<bool> stop{false};
  std::vector<std::thread> floods;
  for (const Target& topic : Targets()) {
    if (!Aims(target, topic.name)) {
      continue;
    }
    // make_writer runs here, on this thread, so each aimed topic's wait for a match (up to 10 s)
    // happens one after another before its thread starts. The thread refers to the static table
    // and to `stop`, and it is joined before this function returns.
    floods.emplace_back([&stop, &topic, write = topic.make_writer(participant)] {
      const auto period = std::chrono::microseconds(1'000'000 / topic.samples_per_second);
      long written = 0;
      // `next` advances from the start time rather than from now, so a slow write does not lower
      // the rate: a thread that falls behind writes again at once until it catches up. The first
      // sleep_until is already due, so the first two samples go out back to back.
      for (auto next = std::chrono::steady_clock::now(); !stop; next += period) {
        // Only writes that report success are counted.
        written += write() ? 1 : 0;
        std::this_thread::sleep_until(next);
      }
      std::fprintf(stderr, "flood: %s: %ld samples written\n", topic.name, written);
    });
  }
  // The flood lasts until Wait returns; then `stop` ends each thread's loop at its next check, and
  // every thread is joined.
  lifetime.Wait(limit);
  stop = true;
  for (std::thread& flood : floods) {
    flood.join();
  }
  return 0;
}

int RunNearCapacityClient(const char* program, const std::string& target, std::chrono::seconds duration) {
  // Done before the client exists, so its console lines go to /dev/null from the very start.
  FILE* report = ReportStreamWithConsoleSilenced();
  const IdleClient client(target);
  // Resident memory with the channels open and no flood yet, which is the baseline for the samples
  // that follow.
  const double idle = StatusMegabytes("VmRSS:");
  std::fprintf(report, "near-capacity flood of %s; the readers' capacities:", target.c_str());
  for (const Target& topic : Targets()) {
    if (Aims(target, topic.name)) {
      std::fprintf(report, " %s %u bytes (%d a second);", topic.name, topic.capacity, topic.samples_per_second);
    }
  }
  std::fprintf(report, "\nidle client before the flood: %.1f MB resident\n", idle);
  std::fflush(report);
  // The peer is this program again; these are the three arguments after the program name that main
  // expects for --flood-near.
  test::ChildProcess peer(program, {"--flood-near", target, std::to_string(duration.count())});
  const double largest = LargestResidentDuring(duration, idle, report);
  peer.Stop();
  // Read before the counts, whose copies of the event log and the log history take memory of their own.
  const double at_end = StatusMegabytes("VmRSS:");
  std::fprintf(report,
               "largest resident during %lld s: %.1f MB; at the end %.1f MB; events kept %zu, log records kept %zu\n",
               static_cast<long long>(duration.count()), std::max(largest, at_end), at_end, client.events_kept(),
               base::Logger::instance().history().size());
  // Closes the duplicated descriptor, while descriptor 1 stays on /dev/null.
  std::fclose(report);
  return 0;
}

}  // namespace zantic::bench
