#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <new>

#include <fastcdr/Cdr.h>
#include <fastcdr/FastBuffer.h>
#include <fastdds/dds/topic/TopicDataType.hpp>
#include <fastdds/rtps/common/InstanceHandle.h>
#include <fastdds/rtps/common/SerializedPayload.h>

#include "msgs/wire/codec.hpp"

namespace zantic::msgs {

/// Size of the encapsulation header that precedes every payload body.
inline constexpr std::size_t kEncapsulationSize = 4;

/// Room that a reader keeps, unless its type says otherwise, beyond the largest size of a
/// type with a text or sequence without a bound, a size that is only nominal for such a
/// type: a mebibyte, more than the largest field the robot fills (a million bytes of byte
/// data).
inline constexpr uint32_t kUnboundedReceiveRoom = uint32_t{1} << 20;

/// The end of a topic that a type support serves: its payload size is the largest
/// payload written, or the largest accepted by a reader.
enum class TopicEnd { kWriting, kReading };

/// A DDS type name as a template argument.
template <std::size_t N>
struct TypeName {
  constexpr TypeName(const char (&text)[N]) { std::copy_n(text, N, characters); }

  char characters[N];
};

/// Fast DDS type support of a message class, registered as `Name`. A reader of a type
/// with a text or sequence without a bound keeps `ReceiveRoom` bytes beyond its nominal
/// largest size.
///
/// Payloads are plain CDR after the encapsulation header, written in the host's byte
/// order and read in either. Neither `serialize` nor `deserialize` lets an exception out
/// into Fast DDS: any failure (a full buffer, a short or malformed payload, a received
/// text or sequence longer than its bound) returns false.
/// Types without texts or sequences are bounded and plain and may be constructed in place.
template <class Message, TypeName Name, uint32_t ReceiveRoom = kUnboundedReceiveRoom>
class TypeSupport final : public eprosima::fastdds::dds::TopicDataType {
 public:
  /// The message class, for the DDS templates.
  using type = Message;

  /// Whether every sample has the same encoded size.
  static constexpr bool kFixedSize = Codec<Message>::kFixedSize;

  /// Largest payload: the largest body rounded up to 4 bytes, plus the header.
  static constexpr uint32_t kTypeSize =
      static_cast<uint32_t>(Aligned(Message::getMaxCdrSerializedSize(), 4) + kEncapsulationSize);

  /// Largest payload a reader accepts: kTypeSize when every text and sequence of the type
  /// has a bound, else kTypeSize plus ReceiveRoom.
  static constexpr uint32_t kReceiveCapacity = Codec<Message>::kBounded ? kTypeSize : kTypeSize + ReceiveRoom;

  /// Sets the type name, the key flag and the type size, which Fast DDS takes as the
  /// payload size of the endpoints of this type: kTypeSize for the writing end,
  /// kReceiveCapacity for the reading end. One participant registers a type once and
  /// refuses a second registration of another size, so it cannot both read and write a
  /// type whose two sizes differ.
  explicit TypeSupport(TopicEnd end = TopicEnd::kWriting) {
    setName(Name.characters);
    m_typeSize = end == TopicEnd::kReading ? kReceiveCapacity : kTypeSize;
    m_isGetKeyDefined = Message::isKeyDefined();
  }

  /// Encodes the message at `data` into `payload`; false when it does not fit.
  bool serialize(void* data, eprosima::fastrtps::rtps::SerializedPayload_t* payload) override {
    try {
      eprosima::fastcdr::FastBuffer buffer(reinterpret_cast<char*>(payload->data),
                                           payload->max_size);
      eprosima::fastcdr::Cdr cdr(buffer, eprosima::fastcdr::Cdr::DEFAULT_ENDIAN,
                                 eprosima::fastcdr::Cdr::DDS_CDR);
      payload->encapsulation = EncapsulationOf(cdr);
      cdr.serialize_encapsulation();
      static_cast<const Message*>(data)->serialize(cdr);
      payload->length = static_cast<uint32_t>(cdr.getSerializedDataLength());
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }

  /// Decodes `payload` into the message at `data`; false when the payload is short or
  /// malformed, a bounded field beyond its bound included (fields read before the fault
  /// keep their new values).
  bool deserialize(eprosima::fastrtps::rtps::SerializedPayload_t* payload, void* data) override {
    try {
      eprosima::fastcdr::FastBuffer buffer(reinterpret_cast<char*>(payload->data), payload->length);
      eprosima::fastcdr::Cdr cdr(buffer, eprosima::fastcdr::Cdr::DEFAULT_ENDIAN,
                                 eprosima::fastcdr::Cdr::DDS_CDR);
      cdr.read_encapsulation();
      payload->encapsulation = EncapsulationOf(cdr);
      static_cast<Message*>(data)->deserialize(cdr);
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }

  /// A function giving the payload size of the message at `data` when it is called.
  std::function<uint32_t()> getSerializedSizeProvider(void* data) override {
    return [data] {
      return static_cast<uint32_t>(
          Message::getCdrSerializedSize(*static_cast<const Message*>(data)) + kEncapsulationSize);
    };
  }

  /// A new default message on the heap.
  void* createData() override { return new Message(); }

  /// Destroys a message made by createData; null is ignored.
  void deleteData(void* data) override { delete static_cast<Message*>(data); }

  /// The messages have no key: always false, the handle untouched.
  bool getKey(void*, eprosima::fastrtps::rtps::InstanceHandle_t*, bool) override { return false; }

  /// True for types without texts or sequences.
  bool is_bounded() const override { return kFixedSize; }

  /// True for types without texts or sequences.
  bool is_plain() const override { return kFixedSize; }

  /// Default-constructs a message in `memory` for the bounded and plain types; the
  /// others construct nothing and return false.
  bool construct_sample(void* memory) const override {
    if constexpr (kFixedSize) {
      new (memory) Message();
    }
    return kFixedSize;
  }

 private:
  static uint16_t EncapsulationOf(const eprosima::fastcdr::Cdr& cdr) {
    return cdr.endianness() == eprosima::fastcdr::Cdr::BIG_ENDIANNESS ? CDR_BE : CDR_LE;
  }
};

}  // namespace zantic::msgs
