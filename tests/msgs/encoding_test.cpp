// Exact bytes on the wire, decoding of hand-made payloads and rejection of malformed ones.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "message_types.hpp"

namespace zantic::msgs::testing {
namespace {

namespace qel = zantic_qel_msgs::msg;
namespace uvo = uvo_msgs::msg;
using Bytes = std::vector<uint8_t>;

// Bytes written as hexadecimal pairs; spaces and '|' separate them for the reader.
Bytes Hex(std::string_view text) {
  Bytes bytes;
  std::string pair;
  // Characters are collected two at a time, and each pair is read in base 16 by std::stoul, which
  // throws on a non-hex character; a lone trailing character is dropped. For example "00 01|0a"
  // gives {0x00, 0x01, 0x0A}.
  for (char ch : text) {
    if (ch == ' ' || ch == '|') continue;
    pair += ch;
    if (pair.size() == 2) {
      bytes.push_back(static_cast<uint8_t>(std::stoul(pair, nullptr, 16)));
      pair.clear();
    }
  }
  return bytes;
}

// Takes the left operand by value, so expected payloads can be built from named pieces such as
// kLittleEndianHeader without changing them; b is appended after a.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes Zeros(std::size_t count) { return Bytes(count, 0); }

// Serializes into a payload whose capacity is the type's m_typeSize, checks that the written
// length equals what the size provider reports for the same message, and returns only the written
// bytes, header included. The checks are non-fatal because the function returns a value, so a
// failed encoding still yields bytes and the caller's comparison fails as well. The type support
// takes non-const pointers, hence the const_cast.
template <class TypeSupport>
Bytes Encode(const typename TypeSupport::type& message) {
  TypeSupport support;
  SerializedPayload_t payload(support.m_typeSize);
  EXPECT_TRUE(support.serialize(const_cast<typename TypeSupport::type*>(&message), &payload));
  EXPECT_EQ(payload.length,
            support.getSerializedSizeProvider(const_cast<typename TypeSupport::type*>(&message))());
  return Bytes(payload.data, payload.data + payload.length);
}

// Capacity and length both equal the input size, so the decoder sees exactly these bytes and
// nothing after them. The copy is skipped for an empty input, which the "empty" malformed case
// relies on.
template <class TypeSupport>
bool Decode(const Bytes& bytes, typename TypeSupport::type& message) {
  TypeSupport support;
  SerializedPayload_t payload(static_cast<uint32_t>(bytes.size()));
  if (!bytes.empty()) std::memcpy(payload.data, bytes.data(), bytes.size());
  payload.length = static_cast<uint32_t>(bytes.size());
  return support.deserialize(&payload, &message);
}

// This is the CDR encapsulation header: identifier 0x0001, meaning little-endian CDR, then two
// zero option bytes. The round-trip test checks the same four bytes.
const Bytes kLittleEndianHeader = Hex("00 01 00 00");

// Shared by a little-endian encoding case and the big-endian decoding case, so both check one set
// of values. Traced: cmd_id 3 takes two bytes, 03 00. success is 01 plus one padding byte that
// aligns the 4-byte text count. "ab" has length 3 with its NUL, plus one padding byte. 1.0F and
// -2.5F are 00 00 80 3F and 00 00 20 C0.
qel::RPCReply DataServiceReply() {
  qel::RPCReply reply;
  reply.cmd_id(3);
  reply.success(true);
  reply.string_values({"ab"});
  reply.float_values({1.0F, -2.5F});
  return reply;
}

struct EncodingCase {
  std::string what;
  // Deferred so that encoding and its non-fatal checks run inside the test body rather than while
  // the suite is instantiated.
  std::function<Bytes()> encode;
  Bytes expected;  // header included
};

// Lets gtest name a failing case by its description instead of dumping the lambda and the bytes.
void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.what; }

class EncodingTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(EncodingTest, WritesExactBytes) { EXPECT_EQ(GetParam().encode(), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Messages, EncodingTest,
    ::testing::Values(
        EncodingCase{"data-service reply: padding after the bool, texts and floats",
                     [] { return Encode<qel::RPCReplyPubSubType>(DataServiceReply()); },
                     Hex("00 01 00 00 | 03 00 01 00 | 01 00 00 00 | 03 00 00 00 | 61 62 00 00 |"
                         "02 00 00 00 | 00 00 80 3F | 00 00 20 C0")},
        EncodingCase{"data-service request: two body bytes",
                     [] {
                       qel::RPCRequest request;
                       // 0x0108 is written low byte first as 08 01, and the body is only these two
                       // bytes, with no trailing padding.
                       request.cmd_id(0x0108);
                       return Encode<qel::RPCRequestPubSubType>(request);
                     },
                     Hex("00 01 00 00 | 08 01")},
        EncodingCase{"heartbeat: one false byte",
                     [] { return Encode<std_msgs::msg::BoolPubSubType>({}); },
                     Hex("00 01 00 00 | 00")},
        EncodingCase{
            "event log: 2 padding bytes before the id, empty texts as length 1 and NUL",
            [] {
              qel::EventLog event;
              event.level(3);
              event.id(0x01020304);
              // The embedded NUL is kept: the length word 4 counts the three characters plus the
              // terminating NUL, giving 61 00 62 00. The texts left empty each encode as length 1,
              // one NUL and padding.
              event.consequences(std::string("a\0b", 3));
              return Encode<qel::EventLogPubSubType>(event);
            },
            Hex("00 01 00 00 | 03 00 00 00 | 04 03 02 01 | 01 00 00 00 | 00 00 00 00 |"
                "04 00 00 00 | 61 00 62 00 | 01 00 00 00 | 00 00 00 00 | 01 00 00 00 | 00")},
        EncodingCase{"real-time states: 7 padding bytes before the 8-byte count, 2 after the mode",
                     [] {
                       uvo::RealtimeStates states;
                       states.control_states().busy(true);
                       // Traced: busy 01 is followed by 7 padding bytes so this 8-byte count is
                       // aligned, and the count is written 08 07 ... 01. mode -2 is FE FF plus 2
                       // padding bytes. Then come width, force and the unpadded is_moving byte, 29
                       // body bytes in all.
                       states.control_states().timeliness_failure_count(0x0102030405060708);
                       states.control_states().mode(-2);
                       states.gripper_data().width(1.0F);
                       states.gripper_data().force(-2.5F);
                       states.gripper_data().is_moving(true);
                       return Encode<uvo::RealtimeStatesPubSubType>(states);
                     },
                     Hex("00 01 00 00 | 01 00 00 00 00 00 00 00 | 08 07 06 05 04 03 02 01 |"
                         "FE FF 00 00 | 00 00 80 3F | 00 00 20 C0 | 01")},
        EncodingCase{"motion commands with empty sequences: 172 body bytes",
                     [] {
                       uvo::MotionCommands commands;
                       commands.cmd_count(1);
                       commands.mode(2);
                       // Traced: 8 count bytes, 4 mode bytes, 24 and then 4 zero bytes, this flag
                       // as the second of two bytes (00 01), 2 zero bytes, 116 zero bytes, the
                       // duration 1.0F and 8 final zero bytes: 172 bytes in all.
                       commands.joint_cmd().torque_flag_2(true);
                       commands.cartesian_cmd().duration(1.0F);
                       return Encode<uvo::MotionCommandsPubSubType>(commands);
                     },
                     kLittleEndianHeader + Hex("01 00 00 00 00 00 00 00 | 02 00 00 00") +
                         Zeros(24) + Zeros(4) + Hex("00 01 | 00 00") + Zeros(116) +
                         Hex("00 00 80 3F") + Zeros(8)},
        EncodingCase{"robot-service request: a 10-character command text as length 11",
                     [] {
                       uvo::RPCRequest request;
                       request.cmd_id(22);
                       // Ten characters plus the NUL give length 0B, and the text is padded to the
                       // next 4-byte boundary; 22 is written 16 00 00 00.
                       request.cmd_text("0123456789");
                       return Encode<uvo::RPCRequestPubSubType>(request);
                     },
                     kLittleEndianHeader +
                         Hex("16 00 00 00 | 00 00 00 00 | 00 00 00 00 | 00 00 00 00 | 0B 00 00 00 |"
                             "30 31 32 33 | 34 35 36 37 | 38 39 00 00 | 00 00 00 00 |"
                             "01 00 00 00 | 00 00 00 00") +
                         Zeros(68)},
        EncodingCase{
            "robot-service reply: 3 padding bytes after the bool, octets unpadded",
            [] {
              uvo::RPCReply reply;
              reply.cmd_id(22);
              reply.success(true);
              reply.int_values({-1});
              // Octets follow their count one byte each (AB CD), then two padding bytes align the
              // next 4-byte count; the -1 in int_values is FF FF FF FF.
              reply.byte_data({0xAB, 0xCD});
              reply.tool_data().tcp_pose()[6] = 1.0F;
              return Encode<uvo::RPCReplyPubSubType>(reply);
            },
            kLittleEndianHeader +
                Hex("16 00 00 00 | 01 00 00 00 | 01 00 00 00 | FF FF FF FF | 00 00 00 00 |"
                    "00 00 00 00 | 02 00 00 00 | AB CD 00 00 | 01 00 00 00 | 00 00 00 00") +
                Zeros(64) + Hex("00 00 80 3F")},
        EncodingCase{"basic stream data: status words, 2 padding bytes, then the joint states",
                     [] {
                       qel::AllBasicStreamData data;
                       data.status().secondary_status(65535);
                       data.status().primary_status(-1);
                       // The two status words FF FF FF FF come first, then 8 flag bytes with index
                       // 5 set, then 18 input bytes with index 17 set. That makes 4 + 8 + 18 = 30
                       // body bytes, so 2 padding bytes move the 4-byte count of q to offset 32.
                       data.status().status_flags()[5] = true;
                       data.status().digital_inputs()[17] = true;
                       data.joint_states().q({1.0F});
                       data.timestamp().sec(1);
                       data.timestamp().nanosec(2);
                       return Encode<qel::AllBasicStreamDataPubSubType>(data);
                     },
                     kLittleEndianHeader + Hex("FF FF FF FF | 00 00 00 00 00 01 00 00") +
                         Zeros(17) + Hex("01 | 00 00 | 01 00 00 00 | 00 00 80 3F") +
                         Zeros(11 * 4 + 152) + Hex("01 00 00 00 | 02 00 00 00")},
        EncodingCase{"extra stream data: joint targets, then Cartesian targets",
                     [] {
                       qel::AllExtraStreamData data;
                       // q_d holds one element: count 01 00 00 00, then 0.5F written as 00 00 00
                       // 3F.
                       data.joint_targets().q_d({0.5F});
                       data.cartesian_targets().tcp_pose_d()[0] = 1.0F;
                       return Encode<qel::AllExtraStreamDataPubSubType>(data);
                     },
                     kLittleEndianHeader +
                         Hex("01 00 00 00 | 00 00 00 3F | 00 00 00 00 | 00 00 80 3F") +
                         Zeros(72)}));

// Expected result of the decoding case with a zero-length text followed by "ab" without a NUL.
qel::RPCReply ReplyWithEmptyTextAndText() {
  qel::RPCReply reply;
  reply.cmd_id(3);
  reply.success(true);
  reply.string_values({"", "ab"});
  return reply;
}

struct DecodingCase {
  std::string what;
  Bytes payload;
  qel::RPCReply expected;
};

void PrintTo(const DecodingCase& c, std::ostream* os) { *os << c.what; }

class DecodingTest : public ::testing::TestWithParam<DecodingCase> {};

// The reply starts with three texts and three floats, more than any payload below carries.
// Equality with the expected reply therefore shows that decoding replaces each sequence with the
// decoded count, instead of appending to it or keeping old elements.
TEST_P(DecodingTest, ReplacesEveryFieldOfAReusedReply) {
  qel::RPCReply reply;
  reply.string_values({"an earlier text longer than the new ones", "x", "y"});
  reply.float_values({9.0F, 8.0F, 7.0F});
  ASSERT_TRUE(Decode<qel::RPCReplyPubSubType>(GetParam().payload, reply));
  EXPECT_EQ(reply, GetParam().expected);
}

// Big-endian case: header 00 00 selects big-endian CDR, so cmd_id is 00 03 and 1.0F is 3F 80 00
// 00. In the second case the EE bytes sit where padding goes and must be ignored. Last case: text
// count 2, a first length of 0 read as an empty text, a second length 2 holding "ab" with no NUL,
// then float count 0.
INSTANTIATE_TEST_SUITE_P(
    Payloads, DecodingTest,
    ::testing::Values(
        DecodingCase{"big-endian",
                     Hex("00 00 00 00 | 00 03 01 00 | 00 00 00 01 | 00 00 00 03 | 61 62 00 00 |"
                         "00 00 00 02 | 3F 80 00 00 | C0 20 00 00"),
                     DataServiceReply()},
        DecodingCase{"padding bytes that are not zero",
                     Hex("00 01 00 00 | 03 00 01 EE | 01 00 00 00 | 03 00 00 00 | 61 62 00 EE |"
                         "02 00 00 00 | 00 00 80 3F | 00 00 20 C0"),
                     DataServiceReply()},
        DecodingCase{"texts of length 0 and without terminating NUL",
                     Hex("00 01 00 00 | 03 00 01 00 | 02 00 00 00 | 00 00 00 00 | 02 00 00 00 |"
                         "61 62 00 00 | 00 00 00 00"),
                     ReplyWithEmptyTextAndText()}));

// The mode word FF FF must decode as -1, so it is read as a signed 16-bit value. Both status words
// are FF FF on the wire, yet the round trip must give 65535 for the secondary one and -1 for the
// primary one.
TEST(FieldDecodingTest, ReadsSignedAndUnsignedWordsAsTheirTypes) {
  uvo::RealtimeStates states;
  ASSERT_TRUE(Decode<uvo::RealtimeStatesPubSubType>(
      Hex("00 01 00 00 | 00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00 | FF FF 00 00 |"
          "00 00 00 00 | 00 00 00 00 | 00"),
      states));
  EXPECT_EQ(states.control_states().mode(), -1);

  qel::AllBasicStreamData data;
  data.status().secondary_status(65535);
  data.status().primary_status(-1);
  qel::AllBasicStreamData decoded;
  ASSERT_TRUE(Decode<qel::AllBasicStreamDataPubSubType>(
      Encode<qel::AllBasicStreamDataPubSubType>(data), decoded));
  EXPECT_EQ(decoded.status().secondary_status(), 65535);
  EXPECT_EQ(decoded.status().primary_status(), -1);
}

TEST(FieldDecodingTest, BoolArrayElementWithInvalidByteKeepsItsValue) {
  qel::AllBasicStreamData sent;
  Bytes bytes = Encode<qel::AllBasicStreamDataPubSubType>(sent);
  // The status flags start after the header and the two 2-byte status words. Byte 2 at indexes 1
  // and 2 is not a valid bool; byte 1 at index 3 is.
  const std::size_t flags = kLittleEndianHeader.size() + 4;
  bytes[flags + 1] = 2;
  bytes[flags + 2] = 2;
  bytes[flags + 3] = 1;

  qel::AllBasicStreamData received;
  received.status().status_flags()[1] = true;
  ASSERT_TRUE(Decode<qel::AllBasicStreamDataPubSubType>(bytes, received));
  // Decoding still succeeds. Elements that received byte 2 keep their earlier value (index 1 true,
  // index 2 false), while index 3 takes the valid byte 1.
  EXPECT_EQ(received.status().status_flags(),
            (std::array<bool, 8>{false, true, false, true, false, false, false, false}));
}

// An empty motion command whose waypoint count (8 bytes before its end) claims 2
// waypoints of 120 bytes, followed by 124 bytes.
Bytes TwoWaypointsWithoutTheirBytes() {
  Bytes bytes = Encode<uvo::MotionCommandsPubSubType>({});
  // An empty command encodes to the header plus 172 body bytes. The byte at size - 8 is the low
  // byte of the waypoint count, now 2, so 240 bytes are needed where only 124 follow.
  bytes[bytes.size() - 8] = 2;
  return bytes + Zeros(120);
}

// A reply or request whose raw bytes hold `count` bytes, encoded as the writer encodes
// it, without a check of the bound.
template <class TypeSupport>
Bytes WithByteData(std::size_t count) {
  typename TypeSupport::type message;
  // Encode expects this write to succeed, so the malformed cases built from it rely on the
  // decoder, not the encoder, to enforce kMaxByteDataLength.
  message.byte_data(std::vector<uint8_t>(count, 0x42));
  return Encode<TypeSupport>(message);
}

// A list bounded to two names, as the codec offers bounds for any element type.
class TwoNames {
  // Registers one field, names, whose decoder accepts at most two elements; the type support is
  // registered under the name test::TwoNames_.
  ZANTIC_WIRE_RECORD(TwoNames, (names, Bounded<std::vector<std::string>, 2>))
};
using TwoNamesPubSubType = TypeSupport<TwoNames, "test::TwoNames_">;

TEST(BoundedListTest, HoldsUpToItsBound) {
  TwoNames decoded;
  // Count 2, then "a" and "b", each with length 2 for the character and its NUL; "a" is padded to
  // 4 bytes before the next length.
  ASSERT_TRUE(Decode<TwoNamesPubSubType>(kLittleEndianHeader + Hex("02 00 00 00 | 02 00 00 00 61 00 00 00 | "
                                                                   "02 00 00 00 62 00"),
                                         decoded));
  EXPECT_EQ(decoded.names(), (std::vector<std::string>{"a", "b"}));
}

struct MalformedCase {
  std::string what;
  std::function<bool(const Bytes&)> decode;
  Bytes payload;
};

void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.what; }

template <class TypeSupport>
std::function<bool(const Bytes&)> DecoderOf() {
  // Builds a fresh default message for each call, so no case depends on state left by another;
  // only the success flag is kept.
  return [](const Bytes& bytes) {
    typename TypeSupport::type message;
    return Decode<TypeSupport>(bytes, message);
  };
}

class MalformedPayloadTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedPayloadTest, IsRejected) { EXPECT_FALSE(GetParam().decode(GetParam().payload)); }

// The bool decoders need a body byte of 0 or 1. A count of FF FF FF FF, or 4 texts with 8 bytes
// left, cannot fit, since each text needs at least a 4-byte length. The event log text claims
// 0x7FFFFFFF bytes, the extra stream claims 2 floats but holds one, and the last three cases
// exceed their bounds by one element.
INSTANTIATE_TEST_SUITE_P(
    Payloads, MalformedPayloadTest,
    ::testing::Values(
        MalformedCase{"empty", DecoderOf<std_msgs::msg::BoolPubSubType>(), {}},
        MalformedCase{"header without body", DecoderOf<std_msgs::msg::BoolPubSubType>(),
                      Hex("00 01 00 00")},
        MalformedCase{"heartbeat byte 2", DecoderOf<std_msgs::msg::BoolPubSubType>(),
                      Hex("00 01 00 00 | 02")},
        MalformedCase{"data-service reply success byte 2", DecoderOf<qel::RPCReplyPubSubType>(),
                      Hex("00 01 00 00 | 03 00 02 00 | 00 00 00 00 | 00 00 00 00")},
        MalformedCase{"robot-service reply success byte 2", DecoderOf<uvo::RPCReplyPubSubType>(),
                      kLittleEndianHeader + Hex("16 00 00 00 | 02 00 00 00") + Zeros(16) +
                          Hex("01 00 00 00 | 00 00 00 00") + Zeros(68)},
        MalformedCase{"text count of 2^32 - 1", DecoderOf<qel::RPCReplyPubSubType>(),
                      Hex("00 01 00 00 | 03 00 01 00 | FF FF FF FF | 00 00 00 00")},
        MalformedCase{"more texts than the remaining bytes can hold",
                      DecoderOf<qel::RPCReplyPubSubType>(),
                      Hex("00 01 00 00 | 03 00 01 00 | 04 00 00 00 | 01 00 00 00 | 00 00 00 00")},
        MalformedCase{"text length beyond the payload", DecoderOf<qel::EventLogPubSubType>(),
                      Hex("00 01 00 00 | 01 00 00 00 | 01 00 00 00 | FF FF FF 7F | 61 62 00 00")},
        MalformedCase{"float count beyond the payload",
                      DecoderOf<qel::AllExtraStreamDataPubSubType>(),
                      kLittleEndianHeader + Hex("02 00 00 00 | 00 00 80 3F")},
        MalformedCase{"more waypoints than the remaining bytes can hold",
                      DecoderOf<uvo::MotionCommandsPubSubType>(),
                      TwoWaypointsWithoutTheirBytes()},
        MalformedCase{"robot-service reply with 1,000,001 bytes of data",
                      DecoderOf<uvo::RPCReplyPubSubType>(),
                      WithByteData<uvo::RPCReplyPubSubType>(uvo::kMaxByteDataLength + 1)},
        MalformedCase{"robot-service request with 1,000,001 bytes of data",
                      DecoderOf<uvo::RPCRequestPubSubType>(),
                      WithByteData<uvo::RPCRequestPubSubType>(uvo::kMaxByteDataLength + 1)},
        MalformedCase{"list of three names bounded to two", DecoderOf<TwoNamesPubSubType>(),
                      kLittleEndianHeader + Hex("03 00 00 00 | 02 00 00 00 61 00 00 00 | "
                                                "02 00 00 00 62 00 00 00 | 02 00 00 00 63 00")}));

}  // namespace
}  // namespace zantic::msgs::testing
