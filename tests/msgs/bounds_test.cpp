// Maximum sizes of the records, the bounded command text and fields beyond their bounds:
// written as they are, refused on reading where the type bounds them.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "message_types.hpp"

namespace zantic::msgs::testing {
namespace {

namespace qel = zantic_qel_msgs::msg;
namespace uvo = uvo_msgs::msg;

// max_size is a record's static maximum-size function, called with the offset where the record
// would start; expected is its return, padding included.
struct MaxSizeCase {
  const char* record;
  std::size_t (*max_size)(std::size_t alignment);
  std::size_t alignment;
  std::size_t expected;
};

void PrintTo(const MaxSizeCase& c, std::ostream* os) { *os << c.record << " at " << c.alignment; }

class MaxSizeTest : public ::testing::TestWithParam<MaxSizeCase> {};

TEST_P(MaxSizeTest, CountsPaddingFromTheGivenOffset) {
  EXPECT_EQ(GetParam().max_size(GetParam().alignment), GetParam().expected);
}

// The start offset changes padding. Time is 8 bytes from offset 0 but 11 from offset 1, where 3
// pad bytes reach the next 4-byte boundary before its fields. StreamStatus grows from 30 to 31 at
// offset 1, and ControlStates falls from 18 to 14 when starting at 4.
INSTANTIATE_TEST_SUITE_P(
    Records, MaxSizeTest,
    ::testing::Values(
        MaxSizeCase{"StreamStatus", &qel::StreamStatus::getMaxCdrSerializedSize, 0, 30},
        MaxSizeCase{"StreamStatus", &qel::StreamStatus::getMaxCdrSerializedSize, 1, 31},
        MaxSizeCase{"JointStates", &qel::JointStates::getMaxCdrSerializedSize, 0, 4848},
        MaxSizeCase{"CartesianStates", &qel::CartesianStates::getMaxCdrSerializedSize, 0, 152},
        MaxSizeCase{"Time", &qel::Time::getMaxCdrSerializedSize, 0, 8},
        MaxSizeCase{"Time", &qel::Time::getMaxCdrSerializedSize, 1, 11},
        MaxSizeCase{"JointTargets", &qel::JointTargets::getMaxCdrSerializedSize, 0, 808},
        MaxSizeCase{"CartesianTargets", &qel::CartesianTargets::getMaxCdrSerializedSize, 0, 76},
        MaxSizeCase{"JointCmd", &uvo::JointCmd::getMaxCdrSerializedSize, 0, 2430},
        MaxSizeCase{"CartesianCmd", &uvo::CartesianCmd::getMaxCdrSerializedSize, 0, 120},
        MaxSizeCase{"ToolData", &uvo::ToolData::getMaxCdrSerializedSize, 0, 328},
        MaxSizeCase{"ControlStates", &uvo::ControlStates::getMaxCdrSerializedSize, 0, 18},
        MaxSizeCase{"ControlStates", &uvo::ControlStates::getMaxCdrSerializedSize, 4, 14},
        MaxSizeCase{"GripperData", &uvo::GripperData::getMaxCdrSerializedSize, 0, 9},
        MaxSizeCase{"EventLog", &qel::EventLog::getMaxCdrSerializedSize, 2, 1046},
        MaxSizeCase{"key of RPCReply", &uvo::RPCReply::getKeyMaxCdrSerializedSize, 5, 5}));

TEST(SerializedSizeTest, CountsPaddingFromTheGivenOffset) {
  qel::EventLog event;
  // level, 2 padding bytes, id, then four texts of 5 bytes with 3 padding bytes between.
  EXPECT_EQ(qel::EventLog::getCdrSerializedSize(event), 37U);
  // From offset 1 or 2 the record still ends at absolute offset 37, since the id is aligned to
  // offset 4 either way, so the size shrinks by the start: 36 and 35.
  EXPECT_EQ(qel::EventLog::getCdrSerializedSize(event, 1), 36U);
  EXPECT_EQ(qel::EventLog::getCdrSerializedSize(event, 2), 35U);
}

std::string Repeated(char ch, std::size_t count) { return std::string(count, ch); }

TEST(CommandTextTest, IsCutAtItsBoundOnAssignment) {
  uvo::RPCRequest request;
  request.cmd_text(Repeated('p', uvo::kMaxCommandTextLength + 5));
  // An over-long assignment keeps exactly kMaxCommandTextLength characters, and c_str() is
  // terminated right after them.
  EXPECT_EQ(request.cmd_text().size(), uvo::kMaxCommandTextLength);
  EXPECT_EQ(std::strlen(request.cmd_text().c_str()), uvo::kMaxCommandTextLength);
}

// Encodes a robot-service request whose command text is `text`, longer than the bound if
// need be (written by hand: the message cannot hold such a text).
SerializedPayload_t RequestWithText(const std::string& text) {
  // 200 spare bytes leave room for the encapsulation, the fields around the text and a default
  // ToolData.
  SerializedPayload_t payload(static_cast<uint32_t>(text.size() + 200));
  eprosima::fastcdr::FastBuffer buffer(reinterpret_cast<char*>(payload.data), payload.max_size);
  eprosima::fastcdr::Cdr cdr(buffer, eprosima::fastcdr::Cdr::DEFAULT_ENDIAN,
                             eprosima::fastcdr::Cdr::DDS_CDR);
  cdr.serialize_encapsulation();
  // 22 is read back as cmd_id below. The zero values around the text and the default ToolData
  // complete a request, so only the text length decides whether decoding succeeds.
  cdr << uint16_t{22} << uint32_t{0} << uint32_t{0} << uint32_t{0} << text << uint32_t{0};
  uvo::ToolData{}.serialize(cdr);
  payload.length = static_cast<uint32_t>(cdr.getSerializedDataLength());
  return payload;
}

// The bound is inclusive: a text of exactly kMaxCommandTextLength characters decodes, and one
// character more is refused.
TEST(CommandTextTest, ReceivedTextUpToItsBoundIsReadAndALongerOneRefused) {
  SerializedPayload_t longest = RequestWithText(Repeated('r', uvo::kMaxCommandTextLength));
  uvo::RPCRequest request;
  ASSERT_TRUE(uvo::RPCRequestPubSubType().deserialize(&longest, &request));
  EXPECT_EQ(std::string(request.cmd_text().c_str()), Repeated('r', uvo::kMaxCommandTextLength));
  EXPECT_EQ(request.cmd_id(), 22);

  SerializedPayload_t longer = RequestWithText(Repeated('r', uvo::kMaxCommandTextLength + 1));
  EXPECT_FALSE(uvo::RPCRequestPubSubType().deserialize(&longer, &request));
}

TEST(CommandTextTest, ShorterReceivedTextLeavesNothingOfTheLongerOne) {
  uvo::RPCRequest request;
  // Both payloads decode into one reused request, so the second text must replace the first
  // completely, size and terminator included.
  SerializedPayload_t longer = RequestWithText("ExecutePlan:a-long-plan-name");
  ASSERT_TRUE(uvo::RPCRequestPubSubType().deserialize(&longer, &request));
  SerializedPayload_t shorter = RequestWithText("Stop");
  ASSERT_TRUE(uvo::RPCRequestPubSubType().deserialize(&shorter, &request));
  EXPECT_EQ(request.cmd_text().size(), 4U);
  EXPECT_STREQ(request.cmd_text().c_str(), "Stop");
}

TEST(BoundsTest, LargestRequestFitsTheTypeSize) {
  uvo::RPCRequest request;
  request.cmd_text(Repeated('t', uvo::kMaxCommandTextLength));
  request.byte_data(std::vector<uint8_t>(uvo::kMaxByteDataLength, 0x5A));
  // Every field holds the length counted in m_typeSize: bounded ones at their bound, unbounded
  // lists at kUnboundedSequenceElements entries and unbounded texts at kUnboundedTextCharacters.
  // The encoding therefore lands exactly on m_typeSize.
  request.int_params(std::vector<int32_t>(kUnboundedSequenceElements, 1));
  request.float_params(std::vector<float>(kUnboundedSequenceElements, 1.0F));
  request.string_params(std::vector<std::string>(kUnboundedSequenceElements,
                                                 Repeated('s', kUnboundedTextCharacters)));
  request.tool_data().name(Repeated('n', kUnboundedTextCharacters));
  uvo::RPCRequestPubSubType support;
  SerializedPayload_t payload(support.m_typeSize);
  ASSERT_TRUE(support.serialize(&request, &payload));
  EXPECT_EQ(payload.length, support.m_typeSize);
}

// Texts and lists without a bound are counted at 255 characters and 100 elements in the
// type size, but hold any length on the wire.
TEST(BoundsTest, UnboundedFieldsBeyondTheirCountedSizesAreWrittenAndReadBack) {
  uvo::RPCReply reply;
  reply.byte_data(std::vector<uint8_t>(uvo::kMaxByteDataLength, 0xC3));
  // 201 texts of 256 characters each exceed the counted 100 texts of 255, so the payload is sized
  // from the size provider instead of m_typeSize.
  reply.string_values(std::vector<std::string>(2 * kUnboundedSequenceElements + 1,
                                               Repeated('s', kUnboundedTextCharacters + 1)));
  uvo::RPCReplyPubSubType support;
  const uint32_t size = support.getSerializedSizeProvider(&reply)();
  // Guards the premise: the reply must really outgrow m_typeSize for the round trip to test
  // anything.
  ASSERT_GT(size, support.m_typeSize);
  SerializedPayload_t payload(size);
  ASSERT_TRUE(support.serialize(&reply, &payload));
  EXPECT_EQ(payload.length, size);
  uvo::RPCReply decoded;
  ASSERT_TRUE(support.deserialize(&payload, &decoded));
  EXPECT_EQ(decoded, reply);
}

// The writer does not check the bound of the raw bytes; the reader refuses them.
TEST(BoundsTest, BytesBeyondTheirBoundAreWrittenButNotReadBack) {
  uvo::RPCReply reply;
  reply.byte_data(std::vector<uint8_t>(uvo::kMaxByteDataLength + 4003, 0xC3));
  uvo::RPCReplyPubSubType support;
  const uint32_t size = support.getSerializedSizeProvider(&reply)();
  // The payload is sized from the provider, so serialize has room for the extra 4003 bytes and
  // only the reader's bound can make decoding fail.
  SerializedPayload_t payload(size);
  ASSERT_TRUE(support.serialize(&reply, &payload));
  EXPECT_EQ(payload.length, size);
  uvo::RPCReply decoded;
  EXPECT_FALSE(support.deserialize(&payload, &decoded));
}

}  // namespace
}  // namespace zantic::msgs::testing
