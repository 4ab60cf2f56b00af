// Heap use of encoding and decoding.

#include <gtest/gtest.h>

#include "allocation_counter.hpp"
#include "message_types.hpp"

namespace zantic::msgs::testing {
namespace {

using zantic::test::AllocationCounter;

class AllocationTest : public ::testing::TestWithParam<TypeCase> {
 protected:
  // Each instantiation passes one entry of AllTypes(), whose type points to the MessageType under
  // test.
  const MessageType& type() const { return *GetParam().type; }
};

TEST_P(AllocationTest, EncodingAllocatesNothing) {
  const auto support = type().Support();
  const auto sample = type().Populated();
  // The payload buffer is allocated before the counter starts, so only encoding is measured.
  SerializedPayload_t payload(support->m_typeSize);

  const AllocationCounter counter;
  const uint32_t size = support->getSerializedSizeProvider(sample.get())();
  ASSERT_TRUE(support->serialize(sample.get(), &payload));
  EXPECT_EQ(counter.Count(), 0U);
  EXPECT_EQ(payload.length, size);
}

TEST_P(AllocationTest, DecodingIntoAReusedMessageAllocatesNothing) {
  const auto support = type().Support();
  SerializedPayload_t payload(support->m_typeSize);
  ASSERT_TRUE(support->serialize(type().Populated().get(), &payload));
  // The first decode may grow the default message's texts and sequences; the counted second decode
  // into the same message must then reuse them.
  const auto received = type().Default();
  ASSERT_TRUE(support->deserialize(&payload, received.get()));

  const AllocationCounter counter;
  ASSERT_TRUE(support->deserialize(&payload, received.get()));
  EXPECT_EQ(counter.Count(), 0U);
}

INSTANTIATE_TEST_SUITE_P(AllTypes, AllocationTest, ::testing::ValuesIn(AllTypes()),
                         [](const auto& info) { return CaseName(info.param); });

// A data-service reply claiming `count` texts, followed by `count` bytes: enough for
// the count of bytes, not for texts of at least 4 bytes each.
SerializedPayload_t ReplyClaimingTexts(uint32_t count) {
  SerializedPayload_t payload(8 + 4 + count);
  eprosima::fastcdr::FastBuffer buffer(reinterpret_cast<char*>(payload.data), payload.max_size);
  eprosima::fastcdr::Cdr cdr(buffer, eprosima::fastcdr::Cdr::DEFAULT_ENDIAN,
                             eprosima::fastcdr::Cdr::DDS_CDR);
  cdr.serialize_encapsulation();
  // A uint16_t and a bool precede count, which is written as the number of texts. jump only
  // advances over count bytes, so the payload holds no text at all.
  cdr << uint16_t{1} << true << count;
  cdr.jump(count);
  payload.length = static_cast<uint32_t>(cdr.getSerializedDataLength());
  return payload;
}

TEST(ClaimedCountTest, IsRejectedBeforeTheSequenceGrows) {
  SerializedPayload_t payload = ReplyClaimingTexts(4096);
  zantic_qel_msgs::msg::RPCReply reply;
  zantic_qel_msgs::msg::RPCReplyPubSubType support;

  const AllocationCounter counter;
  // 4096 texts need at least 16384 bytes but only 4096 remain, so decoding must fail before
  // resizing, leaving string_values empty and nothing allocated.
  EXPECT_FALSE(support.deserialize(&payload, &reply));
  EXPECT_EQ(counter.Count(), 0U);
  EXPECT_TRUE(reply.string_values().empty());
}

}  // namespace
}  // namespace zantic::msgs::testing
