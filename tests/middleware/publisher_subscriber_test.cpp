/*
 * Exercises the FastDDS publisher and subscriber wrappers against real participants on two
 * loopback-only nodes. It reads back the QoS of created writers and readers and checks how topic
 * and type registration fail on a shared participant. It also sends samples from node to node to
 * test the filtering factor, the caller-owned buffer that the subscriber fills before each
 * callback, and the receive capacity. Further tests cover payloads beyond the type's nominal
 * maximum and the absence of callbacks once a subscriber is destroyed. Every exchange first waits
 * until both ends report a match.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

#include <fastdds/dds/core/status/PublicationMatchedStatus.hpp>
#include <fastdds/dds/topic/Topic.hpp>

#include "dds_test_setup.hpp"
#include "middleware/default_node.hpp"
#include "middleware/fastdds_publisher.hpp"
#include "middleware/fastdds_subscriber.hpp"
#include "msgs/uvo_msgs/msg/RPCRequest.hpp"
#include "msgs/zantic_qel_msgs/msg/EventLog.hpp"
#include "msgs/zantic_qel_msgs/msg/RPCReply.hpp"
#include "msgs/zantic_qel_msgs/msg/RPCRequest.hpp"
#include "wait_until.hpp"

namespace zantic::middleware2 {
namespace {

using test::kDomain;
using test::kLoopbackOnly;
using zantic::test::WaitUntil;
using Support = uvo_msgs::msg::RPCRequestPubSubType;
using Sample = uvo_msgs::msg::RPCRequest;
using Publisher = FastDDSPublisher<Support>;
using Subscriber = FastDDSSubscriber<Support>;
using eprosima::fastdds::dds::DataReaderQos;
using eprosima::fastdds::dds::DataWriterQos;
using eprosima::fastdds::dds::ReliabilityQosPolicyKind;
using eprosima::fastrtps::Duration_t;

/// What a created endpoint's QoS must read back as.
struct ExpectedQos {
  // These fields hold what the wrapper is expected to set; ExpectQos checks everything else
  // against a default-constructed QoS of the same kind.
  ReliabilityQosPolicyKind reliability;
  std::optional<Duration_t> max_blocking_time;  // unset: the library's default
  std::int32_t depth;
  std::int32_t max_samples;
  std::int32_t per_instance;
  // The count of samples allocated up front; for readers it stays 1 whatever the depth.
  std::int32_t allocated;
  // Only the writer test dereferences this, and every writer case sets it.
  std::optional<eprosima::fastdds::dds::PublishModeQosPolicyKind> publish_mode;  // writers only
};

template <class Qos>
void ExpectQos(const Qos& qos, const Qos& library_default, const ExpectedQos& expected) {
  // Durability, history kind, extra samples and data sharing are checked against fixed values,
  // because every case shares them.
  EXPECT_EQ(qos.reliability().kind, expected.reliability);
  EXPECT_EQ(qos.reliability().max_blocking_time,
            expected.max_blocking_time.value_or(library_default.reliability().max_blocking_time));
  EXPECT_EQ(qos.durability().kind, eprosima::fastdds::dds::VOLATILE_DURABILITY_QOS);
  EXPECT_EQ(qos.history().kind, eprosima::fastdds::dds::KEEP_LAST_HISTORY_QOS);
  EXPECT_EQ(qos.history().depth, expected.depth);
  EXPECT_EQ(qos.resource_limits().max_samples, expected.max_samples);
  EXPECT_EQ(qos.resource_limits().max_samples_per_instance, expected.per_instance);
  EXPECT_EQ(qos.resource_limits().allocated_samples, expected.allocated);
  EXPECT_EQ(qos.resource_limits().extra_samples, 1);
  // The wrappers never set an instance limit, so it must equal the library default.
  EXPECT_EQ(qos.resource_limits().max_instances, library_default.resource_limits().max_instances);
  // Readers keep payloads of their type's receive capacity; writers grow theirs.
  const auto history_memory = std::is_same_v<Qos, DataReaderQos>
                                  ? eprosima::fastrtps::rtps::PREALLOCATED_MEMORY_MODE
                                  : eprosima::fastrtps::rtps::PREALLOCATED_WITH_REALLOC_MEMORY_MODE;
  EXPECT_EQ(qos.endpoint().history_memory_policy, history_memory);
  EXPECT_EQ(qos.data_sharing().kind(), eprosima::fastdds::dds::OFF);
  // Data sharing is off, with no directory and no domain ids configured.
  EXPECT_TRUE(qos.data_sharing().shm_directory().empty());
  EXPECT_TRUE(qos.data_sharing().domain_ids().empty());
}

constexpr auto kReliable = eprosima::fastdds::dds::RELIABLE_RELIABILITY_QOS;
constexpr auto kBestEffort = eprosima::fastdds::dds::BEST_EFFORT_RELIABILITY_QOS;
constexpr auto kAsynchronous = eprosima::fastdds::dds::ASYNCHRONOUS_PUBLISH_MODE;
constexpr auto kSynchronous = eprosima::fastdds::dds::SYNCHRONOUS_PUBLISH_MODE;
// Zero seconds and 50000 nanoseconds: the blocking time that both InitRealtime variants set.
const Duration_t kFiftyMicroseconds(0, 50'000);

// The writers and readers sit on separate participants, because one participant cannot both write
// this type and read it at another size (see the type registration tests below).
class PublisherSubscriberTest : public ::testing::Test {
 protected:
  // A segment size of 0 leaves UDPv4 over loopback as the only transport.
  DefaultNode writing_node_{"writing_node", 0, kDomain, kLoopbackOnly};
  DefaultNode reading_node_{"reading_node", 0, kDomain, kLoopbackOnly};
};

TEST_F(PublisherSubscriberTest, WriterQosReadsBackFromTheCreatedWriter) {
  // Init(n) gives depth n, max_samples 10n, and n samples per instance and allocated. Init(0) and
  // Init(-5) are raised to the values of depth 1. InitRealtime switches to best effort with a 50
  // µs blocking time and depth 1, and its argument picks synchronous over asynchronous publishing.
  const struct {
    const char* label;
    std::function<void(Publisher&)> set_up;
    ExpectedQos expected;
  } cases[] = {
      {"Init(10)", [](Publisher& p) { p.Init(10); }, {kReliable, std::nullopt, 10, 100, 10, 10, kAsynchronous}},
      {"Init(1)", [](Publisher& p) { p.Init(1); }, {kReliable, std::nullopt, 1, 10, 1, 1, kAsynchronous}},
      {"Init(0)", [](Publisher& p) { p.Init(0); }, {kReliable, std::nullopt, 1, 10, 1, 1, kAsynchronous}},
      {"Init(-5)", [](Publisher& p) { p.Init(-5); }, {kReliable, std::nullopt, 1, 10, 1, 1, kAsynchronous}},
      {"InitRealtime(true)", [](Publisher& p) { p.InitRealtime(true); },
       {kBestEffort, kFiftyMicroseconds, 1, 10, 1, 1, kSynchronous}},
      {"InitRealtime(false)", [](Publisher& p) { p.InitRealtime(false); },
       {kBestEffort, kFiftyMicroseconds, 1, 10, 1, 1, kAsynchronous}},
  };
  // Each case gets its own topic, since a second writer on one topic and participant fails to
  // initialise.
  int topic_index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string name = "qos/writer_" + std::to_string(topic_index++);
    // The publisher is destroyed at the end of each iteration, before the next case creates its
    // own.
    Publisher publisher(writing_node_.participant(), name);
    c.set_up(publisher);
    ASSERT_NE(publisher.writer(), nullptr);
    // The wrapper prefixes the given name with "rt/", and the DDS topic carries the same prefixed
    // name.
    EXPECT_EQ(publisher.topic_name(), "rt/" + name);
    EXPECT_EQ(publisher.writer()->get_topic()->get_name(), "rt/" + name);
    const DataWriterQos qos = publisher.writer()->get_qos();
    ExpectQos(qos, DataWriterQos(), c.expected);
    EXPECT_EQ(qos.publish_mode().kind, *c.expected.publish_mode);
  }
}

TEST_F(PublisherSubscriberTest, ReaderQosReadsBackFromTheCreatedReader) {
  const struct {
    const char* label;
    std::function<void(Subscriber&)> set_up;
    ExpectedQos expected;
  } cases[] = {
      // One sample allocated up front, whatever the depth.
      {"Init(10)", [](Subscriber& s) { s.Init(10); }, {kReliable, std::nullopt, 10, 100, 10, 1, std::nullopt}},
      {"Init(0)", [](Subscriber& s) { s.Init(0); }, {kReliable, std::nullopt, 1, 10, 1, 1, std::nullopt}},
      {"InitRealtime()", [](Subscriber& s) { s.InitRealtime(); },
       {kBestEffort, kFiftyMicroseconds, 1, 10, 1, 1, std::nullopt}},
  };
  int topic_index = 0;
  // One buffer serves every case, since only one reader exists at a time and nothing is published
  // on these topics.
  Sample buffer;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string name = "qos/reader_" + std::to_string(topic_index++);
    // Arguments after the name: an empty callback, the buffer the reader writes into, and a
    // filtering factor of 1.
    Subscriber subscriber(reading_node_.participant(), name, {}, &buffer, 1);
    c.set_up(subscriber);
    ASSERT_NE(subscriber.reader(), nullptr);
    EXPECT_EQ(subscriber.reader()->get_topicdescription()->get_name(), "rt/" + name);
    ExpectQos(subscriber.reader()->get_qos(), DataReaderQos(), c.expected);
  }
}

// A second publisher on the same topic and participant fails at Init while creating the topic. A
// subscriber there fails earlier, at type registration, because its type size differs from the
// writer's. The first publisher is held in a unique_ptr so that the test can destroy it and watch
// the topic disappear.
TEST_F(PublisherSubscriberTest, SecondEndpointOnTheSameTopicAndParticipantFails) {
  auto* participant = writing_node_.participant();
  auto first = std::make_unique<Publisher>(participant, "shared/topic");
  first->Init(10);
  {
    Publisher second(participant, "shared/topic");
    try {
      second.Init(10);
      ADD_FAILURE() << "second publisher was set up";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "Failed to create DDS publisher topic");
    }
    // The reading end of this type is larger than its writing end: the
    // participant refuses it before the topic is even looked at.
    Sample buffer;
    Subscriber third(participant, "shared/topic", {}, &buffer, 1);
    try {
      third.InitRealtime();
      ADD_FAILURE() << "subscriber was set up";
    } catch (const std::runtime_error& error) {
      EXPECT_TRUE(std::string_view(error.what()).starts_with("[zantic::middleware2] Failed to register DDS type"))
          << error.what();
    }
  }
  // The failed ones took only their own DDS publisher and subscriber with them.
  EXPECT_NE(participant->lookup_topicdescription("rt/shared/topic"), nullptr);
  EXPECT_TRUE(first->Publish(Sample()));
  // Destroying the last working endpoint on the topic removes the topic from the participant.
  first.reset();
  EXPECT_EQ(participant->lookup_topicdescription("rt/shared/topic"), nullptr);
}

TEST(TypeRegistration, BothEndsOfATypeOfTwoSizesOnOneParticipantFailClearly) {
  const std::string type_name = "uvo_msgs::msg::dds_::RPCRequest_";
  // sizes[0] is the writing size and sizes[1] the reading capacity. Each message names the size
  // being registered, then the size already held.
  const std::string sizes[] = {std::to_string(Support::kTypeSize), std::to_string(Support::kReceiveCapacity)};
  const std::string writing_first = "[zantic::middleware2] Failed to register DDS type " + type_name + " of " +
                                    sizes[1] + " bytes: the participant holds it with " + sizes[0] +
                                    " bytes, and one participant cannot both write a type and read it with another size";
  const std::string reading_first = "[zantic::middleware2] Failed to register DDS type " + type_name + " of " +
                                    sizes[0] + " bytes: the participant holds it with " + sizes[1] +
                                    " bytes, and one participant cannot both write a type and read it with another size";
  Sample buffer;
  const struct {
    const char* label;
    bool writing_end_first;
    std::string what;
  } cases[] = {
      {"writer, then reader", true, writing_first},
      {"reader, then writer", false, reading_first},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A participant keeps a type registered after its endpoints have gone.
    DefaultNode node("two_ends_node", 0, kDomain, kLoopbackOnly);
    auto* participant = node.participant();
    std::optional<Publisher> publisher;
    std::optional<Subscriber> subscriber;
    // Both ends are constructed in either order, but only Init registers the type, so the failing
    // call is always the second end's Init.
    if (c.writing_end_first) {
      publisher.emplace(participant, "two_ends/request");
      publisher->Init(10);
      // The two ends use different topic names, so the failure below comes from the type and not
      // from a topic clash.
      subscriber.emplace(participant, "two_ends/reply", std::function<void()>(), &buffer, 1);
    } else {
      subscriber.emplace(participant, "two_ends/reply", std::function<void()>(), &buffer, 1);
      subscriber->Init(10);
      publisher.emplace(participant, "two_ends/request");
    }
    try {
      // Both branches return void, so the conditional expression serves only to pick which end to
      // initialise.
      c.writing_end_first ? subscriber->Init(10) : publisher->Init(10);
      ADD_FAILURE() << "the second end was set up";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(error.what(), c.what);
    }
    // The end whose Init failed is left without a DDS reader or writer.
    EXPECT_TRUE(c.writing_end_first ? subscriber->reader() == nullptr : publisher->writer() == nullptr);
  }
  // A type whose ends have one size (every field bounded) is registered once for both.
  DefaultNode node("bounded_two_ends_node", 0, kDomain, kLoopbackOnly);
  auto* participant = node.participant();
  using Bounded = zantic_qel_msgs::msg::RPCRequestPubSubType;
  // Precondition for the rest of the test: this type's writing size and reading capacity are
  // equal, so both ends register one entry.
  ASSERT_EQ(Bounded::kTypeSize, Bounded::kReceiveCapacity);
  zantic_qel_msgs::msg::RPCRequest bounded_buffer;
  FastDDSPublisher<Bounded> bounded_writer(participant, "two_ends/bounded_request");
  FastDDSSubscriber<Bounded> bounded_reader(participant, "two_ends/bounded_reply", {}, &bounded_buffer, 1);
  EXPECT_NO_THROW(bounded_writer.Init(10));
  EXPECT_NO_THROW(bounded_reader.Init(10));
}

// The null message is checked before the filtering factor. A null buffer throws invalid_argument
// about the message even when the factor is also zero, and only a valid buffer with factor zero
// reaches the out_of_range about the factor.
TEST(FastDDSListener, RefusesANullBufferBeforeAZeroFactor) {
  Sample buffer;
  const struct {
    const char* label;
    Sample* message;
    std::uint32_t filtering_factor;
    const char* expected_text;
    bool out_of_range;
  } cases[] = {
      {"null buffer", nullptr, 1, "Input param <message> is nullptr", false},
      {"null buffer and zero factor", nullptr, 0, "Input param <message> is nullptr", false},
      {"zero factor", &buffer, 0, "Input param <filtering_factor> must be positive", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      // The lambda is a non-empty callback, so the rejection comes from the message and factor
      // alone.
      FastDDSListener<Support> listener([] {}, c.message, c.filtering_factor);
      ADD_FAILURE() << "accepted";
    } catch (const std::out_of_range& error) {
      EXPECT_TRUE(c.out_of_range);
      EXPECT_STREQ(error.what(), c.expected_text);
    } catch (const std::invalid_argument& error) {
      EXPECT_FALSE(c.out_of_range);
      EXPECT_STREQ(error.what(), c.expected_text);
    }
  }
}

// Only the command number is set; the readers use it to tell samples apart.
Sample Numbered(std::uint16_t number) {
  Sample sample;
  sample.cmd_id(number);
  return sample;
}

// Whether the writer has found a reader and the reader the writer.
template <class T>
bool Matched(const FastDDSPublisher<T>& publisher, const FastDDSSubscriber<T>& subscriber) {
  // Both ends are asked, since each reports its own matching.
  eprosima::fastdds::dds::PublicationMatchedStatus status;
  publisher.writer()->get_publication_matched_status(status);
  return status.current_count > 0 && subscriber.matched();
}

// The command numbers that a subscriber's buffer holds at each of its callbacks.
class SeenNumbers {
 public:
  // The callback reads the buffer at the moment it is called, so it records whichever sample the
  // subscriber last wrote there. The buffer is captured by reference and must outlive the
  // subscriber.
  std::function<void()> RecorderOf(const Sample& buffer) {
    return [this, &buffer] {
      // The same mutex guards get(), so the test can read the list while callbacks append to it.
      std::lock_guard lock(mutex_);
      seen_.push_back(buffer.cmd_id());
    };
  }

  std::vector<std::uint16_t> get() const {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  // Mutable so that the const get() can lock it.
  mutable std::mutex mutex_;
  std::vector<std::uint16_t> seen_;
};

// With factor 3 and samples numbered 1 to 6, the callback runs after the third and the sixth, so
// the buffer then holds 3 and 6.
TEST_F(PublisherSubscriberTest, FilteringFactorCallsBackOnEveryNthSample) {
  Sample buffer;
  SeenNumbers seen;
  Subscriber subscriber(reading_node_.participant(), "filtered", seen.RecorderOf(buffer), &buffer, 3);
  subscriber.Init(10);
  auto publisher = std::make_unique<Publisher>(writing_node_.participant(), "filtered");
  publisher->Init(10);
  ASSERT_TRUE(WaitUntil([&] { return Matched(*publisher, subscriber); }));

  for (std::uint16_t number = 1; number <= 6; ++number) {
    ASSERT_TRUE(publisher->Publish(Numbered(number)));
  }
  // Waits for two entries, and the equality then also shows that no other number was recorded.
  ASSERT_TRUE(WaitUntil([&] { return seen.get().size() >= 2; }));
  EXPECT_EQ(seen.get(), (std::vector<std::uint16_t>{3, 6}));

  // Destroying the writer must end the match on the reader's side as well.
  publisher.reset();
  EXPECT_TRUE(WaitUntil([&] { return !subscriber.matched(); }));
}

TEST_F(PublisherSubscriberTest, EmptyCallbackStillTakesSamplesIntoTheBuffer) {
  Sample buffer;
  // An empty std::function as callback: the subscriber must still take samples into the buffer.
  auto subscriber = std::make_unique<Subscriber>(reading_node_.participant(), "uncalled", std::function<void()>(),
                                                 &buffer, 1);
  subscriber->Init(10);
  Publisher publisher(writing_node_.participant(), "uncalled");
  publisher.Init(10);
  ASSERT_TRUE(WaitUntil([&] { return Matched(publisher, *subscriber); }));

  ASSERT_TRUE(publisher.Publish(Numbered(42)));
  // Waits up to 10 s until the reader acknowledges the sample, so it is in the buffer before the
  // reader is destroyed.
  ASSERT_EQ(publisher.writer()->wait_for_acknowledgments(Duration_t(10, 0)),
            eprosima::fastrtps::types::ReturnCode_t::RETCODE_OK);
  // Once the reader is gone nothing writes the buffer any more.
  subscriber.reset();
  // Read after the reader is gone, so no callback can be writing the buffer during this check.
  EXPECT_EQ(buffer.cmd_id(), 42);
}

// A request of exactly the type's nominal maximum size when `oversized` is false; one
// with a list of texts beyond what that size counts when it is true. Neither exceeds a
// bound.
Sample Largest(std::uint16_t number, bool oversized) {
  // Command text and byte data take their maximum lengths, and each unbounded list gets the
  // element count that the nominal size allows for.
  Sample sample = Numbered(number);
  sample.cmd_text(std::string(uvo_msgs::msg::kMaxCommandTextLength, 't'));
  sample.byte_data(std::vector<std::uint8_t>(uvo_msgs::msg::kMaxByteDataLength, 0x5A));
  sample.int_params(std::vector<std::int32_t>(msgs::kUnboundedSequenceElements, 1));
  sample.float_params(std::vector<float>(msgs::kUnboundedSequenceElements, 1.0F));
  // Doubling the list of texts makes the sample larger than the nominal maximum while keeping
  // every element within its bounds.
  const std::size_t texts = msgs::kUnboundedSequenceElements * (oversized ? 2 : 1);
  sample.string_params(std::vector<std::string>(texts, std::string(msgs::kUnboundedTextCharacters, 's')));
  sample.tool_data().name(std::string(msgs::kUnboundedTextCharacters, 'n'));
  return sample;
}

std::size_t PayloadSize(const Sample& sample) {
  // The payload adds the encapsulation header to the CDR size of the sample.
  return Sample::getCdrSerializedSize(sample) + msgs::kEncapsulationSize;
}

// A request whose payload is `size` bytes (a multiple of 4), its texts padding it.
Sample OfPayloadSize(std::uint16_t number, std::size_t size) {
  Sample sample = Numbered(number);
  sample.byte_data(std::vector<std::uint8_t>(uvo_msgs::msg::kMaxByteDataLength, 0x5A));
  constexpr std::size_t kTextCharacters = 100'000;
  // Adds whole 100000-character texts while one more still fits below size, leaving at most about
  // that many bytes for the loop below.
  while (PayloadSize(sample) + kTextCharacters < size) {
    sample.string_params().emplace_back(kTextCharacters, 's');
  }
  // An empty text is appended and then grown one character at a time, stopping at the first length
  // where the payload reaches size.
  sample.string_params().emplace_back();
  while (PayloadSize(sample) < size) {
    sample.string_params().back().push_back('s');
  }
  return sample;
}

TEST_F(PublisherSubscriberTest, ASampleBeyondTheReceiveCapacityIsNeverDelivered) {
  Sample buffer;
  SeenNumbers seen;
  Subscriber subscriber(reading_node_.participant(), "largest", seen.RecorderOf(buffer), &buffer, 1);
  subscriber.Init(10);
  Publisher publisher(writing_node_.participant(), "largest");
  publisher.Init(10);
  ASSERT_TRUE(WaitUntil([&] { return Matched(publisher, subscriber); }));
  // The reader registers the type with room beyond the nominal maximum; the writer
  // keeps that maximum.
  const std::string type_name = publisher.writer()->get_type().get_type_name();
  EXPECT_EQ(writing_node_.participant()->find_type(type_name)->m_typeSize, Support::kTypeSize);
  EXPECT_EQ(reading_node_.participant()->find_type(type_name)->m_typeSize, Support::kReceiveCapacity);
  ASSERT_EQ(Support::kReceiveCapacity, Support::kTypeSize + msgs::kUnboundedReceiveRoom);

  // Samples up to exactly the receive capacity are delivered, while those 4 bytes over it or twice
  // its size never reach the reader. The last small sample, number 6, ends the wait below.
  const struct {
    const char* label;
    Sample sample;
    bool delivered;
  } cases[] = {
      {"the nominal maximum", Largest(1, false), true},
      {"twice the texts the nominal maximum counts", Largest(2, true), true},
      {"the receive capacity", OfPayloadSize(3, Support::kReceiveCapacity), true},
      {"4 bytes beyond the receive capacity", OfPayloadSize(4, Support::kReceiveCapacity + 4), false},
      {"twice the receive capacity", OfPayloadSize(5, 2 * std::size_t{Support::kReceiveCapacity}), false},
      {"a small one after them", Numbered(6), true},
  };
  // Numbers of the samples expected at the reader, in publish order.
  std::vector<std::uint16_t> expected;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Publish succeeds even for samples the reader drops, since the writer's history grows its
    // payloads as needed.
    ASSERT_TRUE(publisher.Publish(c.sample));
    if (c.delivered) {
      expected.push_back(c.sample.cmd_id());
    }
  }
  // Reliable and in order: once the last has come, those before it that did not never will.
  ASSERT_TRUE(WaitUntil([&] {
    const std::vector<std::uint16_t> numbers = seen.get();
    return !numbers.empty() && numbers.back() == 6;
  }));
  // Equality shows both that the dropped samples never arrived and that the kept ones came in
  // order.
  EXPECT_EQ(seen.get(), expected);
}

// Writes `sample` on topic `name` from `writing` and returns the first sample that a
// reader on `reading` receives, if one comes.
template <class T>
std::optional<typename T::type> FirstReceived(DefaultNode& writing, DefaultNode& reading, const std::string& name,
                                              const typename T::type& sample) {
  // The subscriber is declared before the publisher, so the publisher is destroyed first on
  // return.
  typename T::type buffer;
  std::mutex mutex;
  std::optional<typename T::type> received;
  FastDDSSubscriber<T> subscriber(
      reading.participant(), name,
      [&] {
        std::lock_guard lock(mutex);
        // value_or keeps the first copy taken, so later callbacks cannot replace it. The lock is
        // needed because the test thread reads received under the same mutex.
        received = received.value_or(buffer);
      },
      &buffer, 1);
  subscriber.Init(10);
  FastDDSPublisher<T> publisher(writing.participant(), name);
  publisher.Init(10);
  // Gives nullopt when the ends never match or Publish fails.
  if (!WaitUntil([&] { return Matched(publisher, subscriber); }) || !publisher.Publish(sample)) {
    return std::nullopt;
  }
  // The result of this wait is ignored: on a timeout, received stays empty and nullopt is
  // returned.
  WaitUntil([&] {
    std::lock_guard lock(mutex);
    return received.has_value();
  });
  std::lock_guard lock(mutex);
  return received;
}

TEST_F(PublisherSubscriberTest, TextsAndListsBeyondTheNominalMaximumArriveWhole) {
  zantic_qel_msgs::msg::RPCReply reply;
  reply.cmd_id(7);
  reply.success(true);
  // 150 texts of over 300 characters each go past the reply's maximum serialized size, which the
  // ASSERT_GT below confirms.
  for (int i = 0; i < 150; ++i) {
    reply.string_values().push_back(std::string("v").append(std::to_string(i)).append(" = ").append(300, 'c'));
  }
  ASSERT_GT(decltype(reply)::getCdrSerializedSize(reply), decltype(reply)::getMaxCdrSerializedSize());
  EXPECT_EQ(FirstReceived<zantic_qel_msgs::msg::RPCReplyPubSubType>(writing_node_, reading_node_, "long/reply", reply),
            reply);

  zantic_qel_msgs::msg::EventLog event;
  event.level(3);
  event.id(4242);
  // Four 1000-character texts take the event past its maximum serialized size as well.
  event.description(std::string(1000, 'd'));
  event.consequences(std::string(1000, 'c'));
  event.probable_causes(std::string(1000, 'p'));
  event.recommended_actions(std::string(1000, 'r'));
  ASSERT_GT(decltype(event)::getCdrSerializedSize(event), decltype(event)::getMaxCdrSerializedSize());
  EXPECT_EQ(FirstReceived<zantic_qel_msgs::msg::EventLogPubSubType>(writing_node_, reading_node_, "long/event", event),
            event);
}

TEST_F(PublisherSubscriberTest, NoCallbackAfterTheSubscriberIsDestroyed) {
  Sample buffer;
  std::atomic<int> calls{0};
  std::atomic<bool> destroyed{false};
  std::atomic<int> calls_after_destruction{0};
  // The callback counts all calls, plus separately any call made after destroyed is set.
  auto subscriber = std::make_unique<Subscriber>(
      reading_node_.participant(), "busy",
      [&] {
        ++calls;
        if (destroyed) {
          ++calls_after_destruction;
        }
      },
      &buffer, 1);
  // Both ends use the real-time QoS, with synchronous publishing on the writer.
  subscriber->InitRealtime();
  Publisher publisher(writing_node_.participant(), "busy");
  publisher.InitRealtime(true);
  ASSERT_TRUE(WaitUntil([&] { return Matched(publisher, *subscriber); }));

  std::atomic<bool> stop{false};
  std::thread writer([&] {
    // Publish results are ignored, and the number wraps at 65536; this thread only keeps samples
    // coming.
    for (std::uint16_t number = 0; !stop; ++number) {
      publisher.Publish(Numbered(number));
      std::this_thread::yield();
    }
  });
  // The result is stored and asserted only after the join. An early ASSERT return would destroy a
  // still-joinable std::thread, which calls std::terminate.
  const bool delivered = WaitUntil([&] { return calls >= 50; });
  subscriber.reset();
  // Set only after reset returns, so any callback counted afterwards began after the subscriber's
  // destruction finished.
  destroyed = true;
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // samples keep coming meanwhile
  stop = true;
  writer.join();
  EXPECT_TRUE(delivered);
  EXPECT_EQ(calls_after_destruction, 0);
}

}  // namespace
}  // namespace zantic::middleware2
