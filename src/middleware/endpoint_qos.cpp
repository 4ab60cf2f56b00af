#include "middleware/endpoint_qos.hpp"

#include <optional>

namespace zantic::middleware2 {

namespace {

using eprosima::fastdds::dds::DataReaderQos;
using eprosima::fastdds::dds::DataWriterQos;

/// The fields in which reliable and real-time endpoints differ.
struct EndpointProfile {
  eprosima::fastdds::dds::ReliabilityQosPolicyKind reliability;
  std::optional<eprosima::fastrtps::Duration_t> max_blocking_time;
  std::int32_t depth;
  std::int32_t max_samples;
};

const eprosima::fastrtps::Duration_t kRealtimeMaxBlockingTime{0, 50'000};
constexpr std::int32_t kRealtimeMaxSamples = 10;
constexpr std::uint32_t kSamplesPerDepth = 10;
constexpr std::int32_t kReaderAllocatedSamples = 1;

EndpointProfile ReliableProfile(int depth) {
  const std::int32_t d = EffectiveHistoryDepth(depth);
  // 32-bit arithmetic: wraps like the width it is stored in.
  const auto max_samples = static_cast<std::int32_t>(kSamplesPerDepth * static_cast<std::uint32_t>(d));
  return {eprosima::fastdds::dds::RELIABLE_RELIABILITY_QOS, std::nullopt, d, max_samples};
}

EndpointProfile RealtimeProfile() {
  return {eprosima::fastdds::dds::BEST_EFFORT_RELIABILITY_QOS, kRealtimeMaxBlockingTime, 1, kRealtimeMaxSamples};
}

// Writer and reader QoS share these policies under the same names.
template <class Qos>
Qos Apply(Qos qos, const EndpointProfile& profile) {
  qos.reliability().kind = profile.reliability;
  if (profile.max_blocking_time) {
    qos.reliability().max_blocking_time = *profile.max_blocking_time;
  }
  qos.durability().kind = eprosima::fastdds::dds::VOLATILE_DURABILITY_QOS;
  qos.history().kind = eprosima::fastdds::dds::KEEP_LAST_HISTORY_QOS;
  qos.history().depth = profile.depth;
  qos.resource_limits().max_samples = profile.max_samples;
  qos.resource_limits().max_samples_per_instance = profile.depth;
  qos.resource_limits().allocated_samples = profile.depth;
  qos.resource_limits().extra_samples = 1;
  qos.endpoint().history_memory_policy = eprosima::fastrtps::rtps::PREALLOCATED_WITH_REALLOC_MEMORY_MODE;
  qos.data_sharing().off();
  return qos;
}

// A reader's history gets payloads of the size its type is registered with
// and never a larger one: a sample beyond it is dropped as its first fragment
// arrives, before it is reassembled, however large its writer makes it.
// FastDDSSubscriber registers the reading end of a type (msgs::TopicEnd), so
// that size is the type's true maximum when every text and sequence has a
// bound, and the room its type keeps beyond its nominal maximum otherwise (a
// mebibyte for most). Such payloads are large, and a process that locks its
// memory (the Scheduler's real-time threads) keeps every one resident: a
// reader reserves one sample up front, as an idle client receives one reply
// at a time, and more only as they arrive, up to its resource limits.
DataReaderQos WithFixedPayloads(DataReaderQos qos) {
  qos.endpoint().history_memory_policy = eprosima::fastrtps::rtps::PREALLOCATED_MEMORY_MODE;
  qos.resource_limits().allocated_samples = kReaderAllocatedSamples;
  return qos;
}

}  // namespace

std::int32_t EffectiveHistoryDepth(int depth) { return depth > 0 ? depth : 1; }

DataWriterQos ReliableWriterQos(DataWriterQos base, int depth) {
  DataWriterQos qos = Apply(std::move(base), ReliableProfile(depth));
  qos.publish_mode().kind = eprosima::fastdds::dds::ASYNCHRONOUS_PUBLISH_MODE;
  return qos;
}

DataWriterQos RealtimeWriterQos(DataWriterQos base, bool synchronous) {
  DataWriterQos qos = Apply(std::move(base), RealtimeProfile());
  qos.publish_mode().kind =
      synchronous ? eprosima::fastdds::dds::SYNCHRONOUS_PUBLISH_MODE : eprosima::fastdds::dds::ASYNCHRONOUS_PUBLISH_MODE;
  return qos;
}

DataReaderQos ReliableReaderQos(DataReaderQos base, int depth) {
  return WithFixedPayloads(Apply(std::move(base), ReliableProfile(depth)));
}

DataReaderQos RealtimeReaderQos(DataReaderQos base) {
  return WithFixedPayloads(Apply(std::move(base), RealtimeProfile()));
}

}  // namespace zantic::middleware2
