/*
 * Gives the ten message types one virtual interface, MessageType, so parameterised tests can
 * create, compare and measure samples through void pointers without naming the type. TypedMessage
 * implements it per type support by casting those pointers back to its message type, so pointers
 * handed to one case's type must come from that same type. Populate fills a sample recursively
 * with distinct values, and EncodeBigEndian writes it through Fast CDR in big-endian order.
 * AllTypes pairs each type with the registered name, sizes and bounded flag the tests expect, and
 * CaseName turns that name into a test name.
 */
#pragma once

// The ten wire message types behind one interface, with fully populated samples, for
// tests that run the same checks over every type.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <fastcdr/Cdr.h>
#include <fastcdr/FastBuffer.h>
#include <fastdds/dds/topic/TopicDataType.hpp>
#include <fastdds/rtps/common/SerializedPayload.h>

#include "msgs/std_msgs/msg/Bool.hpp"
#include "msgs/uvo_msgs/msg/MotionCommands.hpp"
#include "msgs/uvo_msgs/msg/RPCReply.hpp"
#include "msgs/uvo_msgs/msg/RPCRequest.hpp"
#include "msgs/uvo_msgs/msg/RealtimeStates.hpp"
#include "msgs/zantic_qel_msgs/msg/AllBasicStreamData.hpp"
#include "msgs/zantic_qel_msgs/msg/AllExtraStreamData.hpp"
#include "msgs/zantic_qel_msgs/msg/EventLog.hpp"
#include "msgs/zantic_qel_msgs/msg/RPCReply.hpp"
#include "msgs/zantic_qel_msgs/msg/RPCRequest.hpp"

namespace zantic::msgs::testing {

using eprosima::fastrtps::rtps::SerializedPayload_t;

// Elements given to every sequence of a populated sample.
inline constexpr std::size_t kPopulatedElements = 3;

// Gives every field a value of its own, different from the default: numbers count up
// from `next` (signed ones negative), bools are true, texts are longer than a
// small-string buffer, sequences hold kPopulatedElements elements.
template <class T>
void Populate(T& value, int& next) {
  // bool is tested before integral types because std::is_integral_v<bool> is true, and std::string
  // is tested before the c_str and resize branches because it has both members.
  if constexpr (std::is_same_v<T, bool>) {
    value = true;
  } else if constexpr (std::is_floating_point_v<T>) {
    // The added 0.25 gives values such as 1.25 and 2.25 for next 1 and 2.
    value = static_cast<T>(next++) + 0.25F;
  } else if constexpr (std::is_integral_v<T>) {
    // For next 4, a signed field gets -4 and an unsigned one gets 4.
    value = static_cast<T>(std::is_signed_v<T> ? -next : next);
    ++next;
  } else if constexpr (std::is_same_v<T, std::string>) {
    value = "populated text number " + std::to_string(next++);
  } else if constexpr (requires { value.c_str(); }) {
    value = "populated bounded text number " + std::to_string(next++);
  } else if constexpr (requires { value.resize(0); }) {
    // Growable sequences are resized; fixed-size arrays reach the next branch, keep their length,
    // and have each element filled.
    value.resize(kPopulatedElements);
    for (auto& element : value) Populate(element, next);
  } else if constexpr (requires { value.size(); }) {
    for (auto& element : value) Populate(element, next);
  } else {
    // Anything else is treated as a record: WireVisit passes field descriptors, and Of(value)
    // reaches the field to recurse into.
    T::WireVisit([&](auto field) { Populate(field.Of(value), next); });
  }
}

template <class T>
T Populated() {
  T value;
  int next = 1;
  Populate(value, next);
  return value;
}

// Encodes `message` in big-endian byte order, header included.
template <class Message>
SerializedPayload_t EncodeBigEndian(const Message& message, uint32_t capacity) {
  SerializedPayload_t payload(capacity);
  // The buffer writes straight into payload.data, so the payload needs a capacity of at least the
  // encoded size.
  eprosima::fastcdr::FastBuffer buffer(reinterpret_cast<char*>(payload.data), payload.max_size);
  eprosima::fastcdr::Cdr cdr(buffer, eprosima::fastcdr::Cdr::BIG_ENDIANNESS,
                             eprosima::fastcdr::Cdr::DDS_CDR);
  // With BIG_ENDIANNESS this writes the header 00 00 00 00, which the big-endian test checks.
  cdr.serialize_encapsulation();
  message.serialize(cdr);
  // The length includes the 4 header bytes. payload.encapsulation is left as constructed, so the
  // decoder must take the byte order from the header.
  payload.length = static_cast<uint32_t>(cdr.getSerializedDataLength());
  return payload;
}

// One message type, reached without naming it.
class MessageType {
 public:
  virtual ~MessageType() = default;
  virtual std::unique_ptr<eprosima::fastdds::dds::TopicDataType> Support() const = 0;
  virtual std::shared_ptr<void> Default() const = 0;
  virtual std::shared_ptr<void> Populated() const = 0;
  virtual bool Equal(const void* a, const void* b) const = 0;
  virtual std::size_t MaxSize(std::size_t alignment) const = 0;
  virtual SerializedPayload_t PopulatedBigEndian() const = 0;
};

template <class TypeSupport>
class TypedMessage final : public MessageType {
  using Message = typename TypeSupport::type;

 public:
  std::unique_ptr<eprosima::fastdds::dds::TopicDataType> Support() const override {
    return std::make_unique<TypeSupport>();
  }
  std::shared_ptr<void> Default() const override { return std::make_shared<Message>(); }
  std::shared_ptr<void> Populated() const override {
    return std::make_shared<Message>(testing::Populated<Message>());
  }
  bool Equal(const void* a, const void* b) const override {
    return *static_cast<const Message*>(a) == *static_cast<const Message*>(b);
  }
  std::size_t MaxSize(std::size_t alignment) const override {
    return Message::getMaxCdrSerializedSize(alignment);
  }
  SerializedPayload_t PopulatedBigEndian() const override {
    return EncodeBigEndian(testing::Populated<Message>(), TypeSupport().m_typeSize);
  }
};

// What the registry of each type must read.
struct TypeCase {
  std::string_view dds_name;
  // In every entry, type_size is max_size plus the 4-byte header, rounded up to a multiple of 4:
  // for example 29 + 4 = 33 rounds to 36, and 5040 + 4 = 5044.
  uint32_t type_size;
  std::size_t max_size;
  // One flag, because the tests expect is_bounded and is_plain to agree for each type.
  bool bounded_and_plain;
  std::shared_ptr<const MessageType> type;
};

template <class TypeSupport>
TypeCase Case(std::string_view dds_name, uint32_t type_size, std::size_t max_size,
              bool bounded_and_plain) {
  return {dds_name, type_size, max_size, bounded_and_plain,
          std::make_shared<TypedMessage<TypeSupport>>()};
}

inline std::vector<TypeCase> AllTypes() {
  namespace qel = zantic_qel_msgs::msg;
  namespace uvo = uvo_msgs::msg;
  return {
      Case<qel::AllBasicStreamDataPubSubType>("zantic_qel_msgs::msg::dds_::AllBasicStreamData_",
                                              5044, 5040, false),
      Case<qel::AllExtraStreamDataPubSubType>("zantic_qel_msgs::msg::dds_::AllExtraStreamData_",
                                              888, 884, false),
      Case<qel::EventLogPubSubType>("zantic_qel_msgs::msg::dds_::EventLog_", 1052, 1048, false),
      Case<qel::RPCRequestPubSubType>("zantic_qel_msgs::msg::dds_::RPCRequest_", 8, 2, true),
      Case<qel::RPCReplyPubSubType>("zantic_qel_msgs::msg::dds_::RPCReply_", 26416, 26412, false),
      Case<uvo::MotionCommandsPubSubType>("uvo_msgs::msg::dds_::MotionCommands_", 54976, 54972,
                                          false),
      Case<uvo::RPCRequestPubSubType>("uvo_msgs::msg::dds_::RPCRequest_", 1037160, 1037156, false),
      Case<uvo::RPCReplyPubSubType>("uvo_msgs::msg::dds_::RPCReply_", 1027156, 1027152, false),
      Case<uvo::RealtimeStatesPubSubType>("uvo_msgs::msg::dds_::RealtimeStates_", 36, 29, true),
      Case<std_msgs::msg::BoolPubSubType>("std_msgs::msg::dds_::Bool_", 8, 1, true),
  };
}

inline void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.dds_name; }

// Test names: package and type, "uvo_msgs_RPCReply".
inline std::string CaseName(const TypeCase& c) {
  const std::string_view package = c.dds_name.substr(0, c.dds_name.find("::"));
  // For "uvo_msgs::msg::dds_::RPCReply_", package is "uvo_msgs" and type is "RPCReply_". Removing
  // the trailing underscore, which every listed name has, gives "uvo_msgs_RPCReply".
  std::string_view type = c.dds_name.substr(c.dds_name.rfind("::") + 2);
  type.remove_suffix(1);
  return std::string(package) + "_" + std::string(type);
}

}  // namespace zantic::msgs::testing
