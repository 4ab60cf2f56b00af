// Registration, round trips and rejection of damaged payloads, for all ten message types.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include <gtest/gtest.h>

#include "message_types.hpp"

namespace zantic::msgs::testing {
namespace {

using eprosima::fastdds::dds::TopicDataType;

class TypeSupportTest : public ::testing::TestWithParam<TypeCase> {
 protected:
  const MessageType& type() const { return *GetParam().type; }

  // A populated sample encoded by the type support.
  SerializedPayload_t EncodedPopulated(TopicDataType& support) const {
    // Capacity is m_typeSize, the size the type support itself advertises. A failed write is
    // recorded but the payload is still returned.
    SerializedPayload_t payload(support.m_typeSize);
    const auto sample = type().Populated();
    EXPECT_TRUE(support.serialize(sample.get(), &payload));
    return payload;
  }
};

TEST_P(TypeSupportTest, RegistersNameSizesAndFlags) {
  const TypeCase& c = GetParam();
  const auto support = type().Support();
  EXPECT_EQ(support->getName(), c.dds_name);
  EXPECT_EQ(support->m_typeSize, c.type_size);
  EXPECT_EQ(type().MaxSize(0), c.max_size);
  // None of the types has a key, so getKey must fail later and leave the handle undefined.
  EXPECT_FALSE(support->m_isGetKeyDefined);
  EXPECT_EQ(support->is_bounded(), c.bounded_and_plain);
  EXPECT_EQ(support->is_plain(), c.bounded_and_plain);
}

TEST_P(TypeSupportTest, ConstructsInPlaceOnlyWhenBoundedAndPlain) {
  const auto support = type().Support();
  alignas(std::max_align_t) unsigned char memory[64];
  // The 0xA5 fill shows whether construct_sample wrote anything: for other types the first byte
  // must still be 0xA5, while for bounded plain types the memory must equal a default sample.
  std::memset(memory, 0xA5, sizeof(memory));
  ASSERT_EQ(support->construct_sample(memory), GetParam().bounded_and_plain);
  if (GetParam().bounded_and_plain) {
    EXPECT_TRUE(type().Equal(memory, type().Default().get()));
  } else {
    EXPECT_EQ(memory[0], 0xA5) << "nothing may be constructed";
  }
}

TEST_P(TypeSupportTest, CreatesDefaultSamplesAndHasNoKey) {
  const auto support = type().Support();
  void* sample = support->createData();
  EXPECT_TRUE(type().Equal(sample, type().Default().get()));
  eprosima::fastrtps::rtps::InstanceHandle_t handle;
  EXPECT_FALSE(support->getKey(sample, &handle, false));
  EXPECT_FALSE(handle.isDefined());
  support->deleteData(sample);
  // Deleting a null sample must be accepted.
  support->deleteData(nullptr);
}

TEST_P(TypeSupportTest, PopulatedSampleRoundTripsAtTheProvidedSize) {
  const auto support = type().Support();
  const auto sample = type().Populated();
  SerializedPayload_t payload(support->m_typeSize);
  ASSERT_TRUE(support->serialize(sample.get(), &payload));
  EXPECT_EQ(payload.length, support->getSerializedSizeProvider(sample.get())());
  EXPECT_EQ(payload.encapsulation, CDR_LE);
  const uint8_t header[] = {0x00, 0x01, 0x00, 0x00};
  EXPECT_EQ(std::memcmp(payload.data, header, sizeof(header)), 0);

  const auto decoded = type().Default();
  // The field is set to big-endian before decoding, so the following checks show that decoding
  // takes the byte order from the header bytes and overwrites the field with CDR_LE.
  payload.encapsulation = CDR_BE;
  ASSERT_TRUE(support->deserialize(&payload, decoded.get()));
  EXPECT_TRUE(type().Equal(decoded.get(), sample.get()));
  EXPECT_EQ(payload.encapsulation, CDR_LE);
}

TEST_P(TypeSupportTest, SizeProviderReadsTheSampleWhenCalled) {
  const auto support = type().Support();
  const auto sample = type().Default();
  // The provider is taken before the sample changes, so matching the decoded length shows that it
  // reads the sample at call time instead of capturing a size up front.
  const auto provider = support->getSerializedSizeProvider(sample.get());
  SerializedPayload_t payload = EncodedPopulated(*support);
  ASSERT_TRUE(support->deserialize(&payload, sample.get()));
  EXPECT_EQ(provider(), payload.length);
}

TEST_P(TypeSupportTest, DecodesBigEndianPayloads) {
  const auto support = type().Support();
  SerializedPayload_t payload = type().PopulatedBigEndian();
  // 00 00 is the big-endian CDR identifier; after decoding, the payload's encapsulation field must
  // say CDR_BE.
  const uint8_t header[] = {0x00, 0x00, 0x00, 0x00};
  ASSERT_EQ(std::memcmp(payload.data, header, sizeof(header)), 0);
  const auto decoded = type().Default();
  ASSERT_TRUE(support->deserialize(&payload, decoded.get()));
  EXPECT_TRUE(type().Equal(decoded.get(), type().Populated().get()));
  EXPECT_EQ(payload.encapsulation, CDR_BE);
}

TEST_P(TypeSupportTest, RejectsEveryTruncatedPayload) {
  const auto support = type().Support();
  SerializedPayload_t payload = EncodedPopulated(*support);
  const uint32_t full_length = payload.length;
  const auto decoded = type().Default();
  // Every prefix, from 0 bytes up to one byte short, must be rejected; the same default sample is
  // reused for each attempt.
  for (uint32_t length = 0; length < full_length; ++length) {
    payload.length = length;
    EXPECT_FALSE(support->deserialize(&payload, decoded.get())) << "length " << length;
  }
}

TEST_P(TypeSupportTest, FailsToEncodeIntoTooSmallPayloads) {
  const auto support = type().Support();
  const auto sample = type().Populated();
  const uint32_t needed = support->getSerializedSizeProvider(sample.get())();
  // Every capacity below the provider's size must fail and the exact size must succeed, so the
  // provider reports the tight bound.
  for (uint32_t capacity = 0; capacity < needed; ++capacity) {
    SerializedPayload_t payload(capacity);
    EXPECT_FALSE(support->serialize(sample.get(), &payload)) << "capacity " << capacity;
  }
  SerializedPayload_t exact(needed);
  EXPECT_TRUE(support->serialize(sample.get(), &exact));
}

INSTANTIATE_TEST_SUITE_P(AllTypes, TypeSupportTest, ::testing::ValuesIn(AllTypes()),
                         [](const auto& info) { return CaseName(info.param); });

}  // namespace
}  // namespace zantic::msgs::testing
