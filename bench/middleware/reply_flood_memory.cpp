// Resident memory of an idle robot-service request-reply client while a peer
// floods its reply topic with unsolicited replies far larger than the reply
// type's maximum (a robot gone wrong, or anyone else on the network).
//
// Usage, from the source folder:
//   tools/netns-run build/bench/middleware/reply_flood_memory [megabytes=400] [replies=20] [seconds=40]
// The client is this process; the flooding peer is this program again (with
// --flood), started in the same private network namespace, writing `replies`
// replies of `megabytes` MB of raw bytes each, one a second, through the bare
// Fast DDS API. The client samples its own resident memory every 250 ms for
// `seconds` seconds, then stops the peer and prints what it saw.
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
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "child_process.hpp"
#include "loopback_guard.hpp"
#include "middleware/default_node.hpp"
#include "middleware/fastdds_rpc_client.hpp"
#include "msgs/uvo_msgs/msg/RPCReply.hpp"
#include "msgs/uvo_msgs/msg/RPCRequest.hpp"
#include "peer_lifetime.hpp"
#include "zantic/sim/dds_endpoints.hpp"

namespace {

using eprosima::fastrtps::rtps::SerializedPayload_t;

const std::vector<std::string> kLoopbackOnly = {"127.0.0.1"};
constexpr std::uint32_t kDomain = 10;
constexpr char kChannel[] = "bench/flood";
constexpr std::chrono::milliseconds kSamplingPeriod{250};
constexpr std::chrono::seconds kMatchLimit{10};

// ---- the flooding peer ---------------------------------------------------------------

// A robot-service reply whose raw bytes hold `bytes` bytes; the peer encodes it by hand.
struct OversizedReply {
  std::uint32_t bytes = 0;
};

// Body of the reply: command number, success and padding, three empty lists, the
// count of raw bytes; after the bytes (padded to 4) an empty-named tool record.
constexpr std::uint32_t kBytesCountOffset = 20;
constexpr std::uint32_t kToolRecordSize = 76;
constexpr std::uint32_t kEncapsulationSize = 4;

std::uint32_t EncodedSize(std::uint32_t bytes) {
  const std::uint32_t bytes_end = kBytesCountOffset + 4 + bytes;
  return kEncapsulationSize + (bytes_end + 3) / 4 * 4 + kToolRecordSize;
}

// Registered under the robot-service reply's type name, so that the client's reply
// reader matches its writer.
class OversizedReplyType : public eprosima::fastdds::dds::TopicDataType {
 public:
  using type = OversizedReply;

  OversizedReplyType() {
    setName("uvo_msgs::msg::dds_::RPCReply_");
    m_typeSize = uvo_msgs::msg::RPCReplyPubSubType::kTypeSize;
    m_isGetKeyDefined = false;
  }

  bool serialize(void* data, SerializedPayload_t* payload) override {
    const std::uint32_t bytes = static_cast<OversizedReply*>(data)->bytes;
    const std::uint32_t size = EncodedSize(bytes);
    if (payload->max_size < size) {
      return false;
    }
    unsigned char* out = payload->data;
    std::memset(out, 0, size);
    out[1] = 1;  // little-endian CDR
    unsigned char* body = out + kEncapsulationSize;
    body[4] = 1;  // success
    std::memcpy(body + kBytesCountOffset, &bytes, sizeof(bytes));
    std::memset(body + kBytesCountOffset + 4, 0x5A, bytes);
    unsigned char* tool = out + size - kToolRecordSize;
    tool[0] = 1;  // the tool's name: length 1, the NUL
    payload->encapsulation = CDR_LE;
    payload->length = size;
    return true;
  }

  bool deserialize(SerializedPayload_t*, void*) override { return false; }

  std::function<std::uint32_t()> getSerializedSizeProvider(void* data) override {
    return [data] { return EncodedSize(static_cast<OversizedReply*>(data)->bytes); };
  }

  void* createData() override { return new OversizedReply(); }
  void deleteData(void* data) override { delete static_cast<OversizedReply*>(data); }
  bool getKey(void*, eprosima::fastrtps::rtps::InstanceHandle_t*, bool) override { return false; }
};

int RunFlood(std::uint32_t bytes, int replies, std::chrono::seconds limit) {
  const zantic::test::PeerLifetime lifetime;
  using namespace eprosima::fastdds::dds;
  zantic::sim::SimParticipant participant("bench_flood_peer", kDomain, kLoopbackOnly);
  Topic* topic = participant.CreateTopic(std::string("rt/") + kChannel + "_reply", TypeSupport(new OversizedReplyType()));
  DataWriterQos qos = zantic::sim::ApplyEndpointQos(participant.publisher()->get_default_datawriter_qos(),
                                                    zantic::sim::EndpointQos{.reliable = true, .depth = 1});
  qos.publish_mode().kind = ASYNCHRONOUS_PUBLISH_MODE;
  DataWriter* writer = participant.publisher()->create_datawriter(topic, qos);
  zantic::sim::RequireEntity(writer, "flooding writer");
  const auto match_deadline = std::chrono::steady_clock::now() + kMatchLimit;
  PublicationMatchedStatus status;
  while (writer->get_publication_matched_status(status), status.current_count == 0) {
    if (std::chrono::steady_clock::now() > match_deadline) {
      std::fprintf(stderr, "flood: the client's reply reader never matched\n");
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  OversizedReply reply{bytes};
  int written = 0;
  for (int i = 0; i < replies; ++i) {
    written += writer->write(&reply) ? 1 : 0;
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  std::fprintf(stderr, "flood: %d of %d replies of %u bytes written\n", written, replies, bytes);
  lifetime.Wait(limit);
  return 0;
}

// ---- the idle client ---------------------------------------------------------------------

// A line "<key>: <n> kB" of /proc/self/status, in MB.
double StatusMegabytes(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) {
      return std::strtod(line.c_str() + std::strlen(key) + 1, nullptr) / 1024.0;
    }
  }
  return -1.0;
}

int RunClient(const char* program, std::uint32_t bytes, int replies, std::chrono::seconds duration) {
  using Client = zantic::middleware2::FastDDSRpcClient<uvo_msgs::msg::RPCRequestPubSubType,
                                                       uvo_msgs::msg::RPCReplyPubSubType>;
  zantic::middleware2::DefaultNode node("bench_flood_client", 0, kDomain, kLoopbackOnly);
  Client client(node.participant(), kChannel);
  const double idle = StatusMegabytes("VmRSS:");
  std::printf("reply type maximum: %u bytes; flood: %d replies of %u bytes, one a second\n",
              uvo_msgs::msg::RPCReplyPubSubType::kTypeSize, replies, EncodedSize(bytes));
  std::printf("idle client before the flood: %.1f MB resident\n", idle);
  std::fflush(stdout);
  zantic::test::ChildProcess peer(program, {"--flood", std::to_string(bytes), std::to_string(replies),
                                            std::to_string(duration.count())});
  double largest = idle;
  const auto end = std::chrono::steady_clock::now() + duration;
  int tick = 0;
  while (std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(kSamplingPeriod);
    const double resident = StatusMegabytes("VmRSS:");
    largest = std::max(largest, resident);
    if (++tick % 20 == 0) {
      std::printf("  after %2d s: %.1f MB resident\n", tick / 4, resident);
      std::fflush(stdout);
    }
  }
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
  if (argc == 5 && std::strcmp(argv[1], "--flood") == 0) {
    return RunFlood(static_cast<std::uint32_t>(std::stoul(argv[2])), std::stoi(argv[3]),
                    std::chrono::seconds(std::stoi(argv[4])));
  }
  const long megabytes = argc > 1 ? std::stol(argv[1]) : 400;
  const int replies = argc > 2 ? std::stoi(argv[2]) : 20;
  const std::chrono::seconds duration(argc > 3 ? std::stoi(argv[3]) : 40);
  constexpr long kLargestMegabytes = 1000;
  // The peer writes one reply a second: all of them within the measured time.
  if (megabytes < 1 || megabytes > kLargestMegabytes || replies < 1 || replies > duration.count() ||
      duration.count() > 300) {
    std::fprintf(stderr, "usage: %s [megabytes 1-1000] [replies 1-seconds] [seconds up to 300]\n", argv[0]);
    return 2;
  }
  return RunClient("/proc/self/exe", static_cast<std::uint32_t>(megabytes * 1000 * 1000), replies, duration);
}
