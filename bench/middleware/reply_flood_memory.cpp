// Resident memory of an idle client while a peer floods its topics with
// unsolicited samples (a robot gone wrong, or anyone else on the network).
//
// Samples far larger than the reader's capacity, on one topic: the
// robot-service reply of a request-reply client (raw bytes), the data-service
// reply (one text), or the event log (a description):
//   tools/netns-run build/bench/middleware/reply_flood_memory [megabytes=400] [samples=20] [seconds=40]
//       [robot-reply|data-reply|event]
// The flooding peer writes `samples` samples of `megabytes` MB each, one a
// second, through the bare Fast DDS API.
//
// Samples just below the reader's capacity, which the client takes in, on one
// topic the client reads or on all of them at once (see near_capacity_flood.hpp):
//   tools/netns-run build/bench/middleware/reply_flood_memory near [seconds=30]
//       [robot-reply|data-reply|event|basic-stream|extra-stream|realtime-states|all]
//
// The client is this process; the flooding peer is this program again (with
// --flood or --flood-near), started in the same private network namespace.
// The client samples its own resident memory every 250 ms for `seconds`
// seconds, then stops the peer and prints what it saw.
#include <fastdds/dds/core/status/PublicationMatchedStatus.hpp>
#include <fastdds/dds/publisher/DataWriter.hpp>
#include <fastdds/dds/publisher/Publisher.hpp>
#include <fastdds/dds/topic/TopicDataType.hpp>
#include <fastdds/dds/topic/TypeSupport.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "child_process.hpp"
#include "loopback_guard.hpp"
#include "middleware/default_node.hpp"
#include "middleware/fastdds_rpc_client.hpp"
#include "msgs/uvo_msgs/msg/RPCReply.hpp"
#include "msgs/uvo_msgs/msg/RPCRequest.hpp"
#include "msgs/zantic_qel_msgs/msg/EventLog.hpp"
#include "msgs/zantic_qel_msgs/msg/RPCReply.hpp"
#include "msgs/zantic_qel_msgs/msg/RPCRequest.hpp"
#include "near_capacity_flood.hpp"
#include "peer_lifetime.hpp"
#include "process_memory.hpp"
#include "resident_sampling.hpp"
#include "zantic/sim/dds_endpoints.hpp"

namespace {

using zantic::test::StatusMegabytes;

using eprosima::fastrtps::rtps::SerializedPayload_t;

const std::vector<std::string> kLoopbackOnly = {"127.0.0.1"};
constexpr std::uint32_t kDomain = 10;
constexpr char kChannel[] = "bench/flood";
constexpr std::chrono::seconds kMatchLimit{10};

// ---- the flooding peer ---------------------------------------------------------------

// A topic that the peer floods: a sample of its type is encoded by hand around one
// field of `bytes` bytes (raw bytes, or a text's characters), the other fields empty.
struct Flooded {
  const char* option;     // command-line name
  const char* type_name;  // the type's DDS name, so that the client's reader matches
  std::uint32_t type_size;
  std::uint32_t reader_capacity;
  std::uint32_t field_offset;  // where the field's bytes start in the body, after their count
  bool text;                   // a text: its count includes the NUL that ends it
  std::uint32_t tail_size;     // the fields after it, empty
  void (*fill)(unsigned char* body, unsigned char* tail);  // the fields that are not zero
};

// Robot-service reply: command number, success and padding, three empty lists, the
// raw bytes; after them an empty-named tool record.
const Flooded kRobotReply{
    "robot-reply", "uvo_msgs::msg::dds_::RPCReply_", uvo_msgs::msg::RPCReplyPubSubType::kTypeSize,
    uvo_msgs::msg::RPCReplyPubSubType::kReceiveCapacity, 24, false, 76,
    [](unsigned char* body, unsigned char* tail) {
      body[4] = 1;  // success
      tail[0] = 1;  // the tool's name: length 1, the NUL
    }};

// Data-service reply: command number, success, a list of one text; no numbers after it.
const Flooded kDataReply{"data-reply", "zantic_qel_msgs::msg::dds_::RPCReply_",
                         zantic_qel_msgs::msg::RPCReplyPubSubType::kTypeSize,
                         zantic_qel_msgs::msg::RPCReplyPubSubType::kReceiveCapacity, 12, true, 4,
                         [](unsigned char* body, unsigned char*) {
                           body[2] = 1;  // success
                           body[4] = 1;  // one text
                         }};

// Event: level and identifier 0, the description; three empty texts after it.
const Flooded kEvent{"event", "zantic_qel_msgs::msg::dds_::EventLog_",
                     zantic_qel_msgs::msg::EventLogPubSubType::kTypeSize,
                     zantic_qel_msgs::msg::EventLogPubSubType::kReceiveCapacity, 12, true, 24,
                     [](unsigned char*, unsigned char* tail) {
                       for (int text = 0; text < 3; ++text) {
                         tail[8 * text] = 1;  // length 1, the NUL
                       }
                     }};

const Flooded* const kFloodedTopics[] = {&kRobotReply, &kDataReply, &kEvent};

const Flooded* FloodedNamed(const std::string& option) {
  for (const Flooded* flooded : kFloodedTopics) {
    if (option == flooded->option) {
      return flooded;
    }
  }
  return nullptr;
}

constexpr std::uint32_t kEncapsulationSize = 4;

std::uint32_t FieldCount(const Flooded& flooded, std::uint32_t bytes) { return bytes + (flooded.text ? 1 : 0); }

std::uint32_t EncodedSize(const Flooded& flooded, std::uint32_t bytes) {
  const std::uint32_t field_end = flooded.field_offset + FieldCount(flooded, bytes);
  return kEncapsulationSize + (field_end + 3) / 4 * 4 + flooded.tail_size;
}

// A sample of the flooded type whose field holds `bytes` bytes.
struct OversizedSample {
  std::uint32_t bytes = 0;
};

class OversizedType : public eprosima::fastdds::dds::TopicDataType {
 public:
  using type = OversizedSample;

  explicit OversizedType(const Flooded& flooded) : flooded_(flooded) {
    setName(flooded.type_name);
    m_typeSize = flooded.type_size;
    m_isGetKeyDefined = false;
  }

  bool serialize(void* data, SerializedPayload_t* payload) override {
    const std::uint32_t bytes = static_cast<OversizedSample*>(data)->bytes;
    const std::uint32_t size = EncodedSize(flooded_, bytes);
    if (payload->max_size < size) {
      return false;
    }
    unsigned char* out = payload->data;
    std::memset(out, 0, size);
    out[1] = 1;  // little-endian CDR
    unsigned char* body = out + kEncapsulationSize;
    const std::uint32_t count = FieldCount(flooded_, bytes);
    std::memcpy(body + flooded_.field_offset - 4, &count, sizeof(count));
    std::memset(body + flooded_.field_offset, 0x5A, bytes);
    flooded_.fill(body, out + size - flooded_.tail_size);
    payload->encapsulation = CDR_LE;
    payload->length = size;
    return true;
  }

  bool deserialize(SerializedPayload_t*, void*) override { return false; }

  std::function<std::uint32_t()> getSerializedSizeProvider(void* data) override {
    return [this, data] { return EncodedSize(flooded_, static_cast<OversizedSample*>(data)->bytes); };
  }

  void* createData() override { return new OversizedSample(); }
  void deleteData(void* data) override { delete static_cast<OversizedSample*>(data); }
  bool getKey(void*, eprosima::fastrtps::rtps::InstanceHandle_t*, bool) override { return false; }

 private:
  const Flooded& flooded_;
};

int RunFlood(const Flooded& flooded, std::uint32_t bytes, int replies, std::chrono::seconds limit) {
  const zantic::test::PeerLifetime lifetime;
  using namespace eprosima::fastdds::dds;
  zantic::sim::SimParticipant participant("bench_flood_peer", kDomain, kLoopbackOnly);
  Topic* topic = participant.CreateTopic(std::string("rt/") + kChannel + "_reply", TypeSupport(new OversizedType(flooded)));
  DataWriterQos qos = zantic::sim::ApplyEndpointQos(participant.publisher()->get_default_datawriter_qos(),
                                                    zantic::sim::EndpointQos{.reliable = true, .depth = 1});
  qos.publish_mode().kind = ASYNCHRONOUS_PUBLISH_MODE;
  DataWriter* writer = participant.publisher()->create_datawriter(topic, qos);
  zantic::sim::RequireEntity(writer, "flooding writer");
  const auto match_deadline = std::chrono::steady_clock::now() + kMatchLimit;
  PublicationMatchedStatus status;
  while (writer->get_publication_matched_status(status), status.current_count == 0) {
    if (std::chrono::steady_clock::now() > match_deadline) {
      std::fprintf(stderr, "flood: the client's reader never matched\n");
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  OversizedSample sample{bytes};
  int written = 0;
  for (int i = 0; i < replies; ++i) {
    written += writer->write(&sample) ? 1 : 0;
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  std::fprintf(stderr, "flood: %d of %d samples of %u bytes written\n", written, replies, bytes);
  lifetime.Wait(limit);
  return 0;
}

// ---- the idle client ---------------------------------------------------------------------

// The event reader as the client sets it up, with the buffer it takes events into.
struct EventReader {
  EventReader(eprosima::fastdds::dds::DomainParticipant* participant, const std::string& name)
      : subscriber(participant, name, {}, &buffer, 1) {
    subscriber.Init(kEventReaderDepth);
  }

  static constexpr int kEventReaderDepth = 10;
  zantic_qel_msgs::msg::EventLog buffer;
  zantic::middleware2::FastDDSSubscriber<zantic_qel_msgs::msg::EventLogPubSubType> subscriber;
};

// The idle client endpoints that read the flooded topic, "rt/" + kChannel + "_reply".
std::shared_ptr<void> OpenReader(const Flooded& flooded, eprosima::fastdds::dds::DomainParticipant* participant) {
  using zantic::middleware2::FastDDSRpcClient;
  if (&flooded == &kRobotReply) {
    return std::make_shared<
        FastDDSRpcClient<uvo_msgs::msg::RPCRequestPubSubType, uvo_msgs::msg::RPCReplyPubSubType>>(participant,
                                                                                                  kChannel);
  }
  if (&flooded == &kDataReply) {
    return std::make_shared<FastDDSRpcClient<zantic_qel_msgs::msg::RPCRequestPubSubType,
                                             zantic_qel_msgs::msg::RPCReplyPubSubType>>(participant, kChannel);
  }
  return std::make_shared<EventReader>(participant, std::string(kChannel) + "_reply");
}

int RunClient(const char* program, const Flooded& flooded, std::uint32_t bytes, int replies,
              std::chrono::seconds duration) {
  zantic::middleware2::DefaultNode node("bench_flood_client", 0, kDomain, kLoopbackOnly);
  const std::shared_ptr<void> reader = OpenReader(flooded, node.participant());
  const double idle = StatusMegabytes("VmRSS:");
  std::printf("%s: type maximum %u bytes, reader capacity %u bytes; flood: %d samples of %u bytes, one a second\n",
              flooded.option, flooded.type_size, flooded.reader_capacity, replies, EncodedSize(flooded, bytes));
  std::printf("idle client before the flood: %.1f MB resident\n", idle);
  std::fflush(stdout);
  zantic::test::ChildProcess peer(program, {"--flood", flooded.option, std::to_string(bytes), std::to_string(replies),
                                            std::to_string(duration.count())});
  const double largest = zantic::bench::LargestResidentDuring(duration, idle, stdout);
  peer.Stop();
  std::printf("largest resident during %lld s: %.1f MB; high-water mark %.1f MB; at the end %.1f MB\n",
              static_cast<long long>(duration.count()), largest, StatusMegabytes("VmHWM:"),
              StatusMegabytes("VmRSS:"));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!zantic::test::OnlyLoopbackIsUp(argv[0])) {
    return 2;
  }
  if (argc == 6 && std::strcmp(argv[1], "--flood") == 0 && FloodedNamed(argv[2]) != nullptr) {
    return RunFlood(*FloodedNamed(argv[2]), static_cast<std::uint32_t>(std::stoul(argv[3])), std::stoi(argv[4]),
                    std::chrono::seconds(std::stoi(argv[5])));
  }
  if (argc == 4 && std::strcmp(argv[1], "--flood-near") == 0 && zantic::bench::IsNearCapacityTarget(argv[2])) {
    return zantic::bench::RunNearCapacityFlood(argv[2], std::chrono::seconds(std::stoi(argv[3])));
  }
  if (argc > 1 && std::strcmp(argv[1], "near") == 0) {
    const std::chrono::seconds duration(argc > 2 ? std::stoi(argv[2]) : 30);
    const std::string target = argc > 3 ? argv[3] : "all";
    if (duration.count() < 1 || duration.count() > 300 || !zantic::bench::IsNearCapacityTarget(target)) {
      std::fprintf(stderr, "usage: %s near [seconds up to 300] [topic|all]\n", argv[0]);
      return 2;
    }
    return zantic::bench::RunNearCapacityClient("/proc/self/exe", target, duration);
  }
  const long megabytes = argc > 1 ? std::stol(argv[1]) : 400;
  const int replies = argc > 2 ? std::stoi(argv[2]) : 20;
  const std::chrono::seconds duration(argc > 3 ? std::stoi(argv[3]) : 40);
  const Flooded* flooded = FloodedNamed(argc > 4 ? argv[4] : kRobotReply.option);
  constexpr long kLargestMegabytes = 1000;
  // The peer writes one sample a second: all of them within the measured time.
  if (megabytes < 1 || megabytes > kLargestMegabytes || replies < 1 || replies > duration.count() ||
      duration.count() > 300 || flooded == nullptr) {
    std::fprintf(stderr,
                 "usage: %s [megabytes 1-1000] [samples 1-seconds] [seconds up to 300] "
                 "[robot-reply|data-reply|event]\n",
                 argv[0]);
    return 2;
  }
  return RunClient("/proc/self/exe", *flooded, static_cast<std::uint32_t>(megabytes * 1000 * 1000), replies,
                   duration);
}
