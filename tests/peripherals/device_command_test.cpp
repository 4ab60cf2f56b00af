#include "peripherals/device_command.hpp"

#include <gtest/gtest.h>

namespace zantic::uvo_impl {
namespace {

TEST(DeviceCommand, EntriesTravelInKeyOrderWithTheirKindInTheText) {
  const auto lists = EncodeDeviceCommand({{"b", 0.1}, {"a", true}, {"c", -7}, {"B", false}});
  ASSERT_TRUE(lists);
  EXPECT_EQ(lists->texts, (std::vector<std::string>{"B<bool>", "a<bool>", "b<double>", "c<int>"}));
  EXPECT_EQ(lists->ints, (std::vector<std::int32_t>{0, 1, 0, -7}));
  EXPECT_EQ(lists->floats, (std::vector<float>{0.0F, 0.0F, 0.1F, 0.0F}));
}

TEST(DeviceCommand, AGripperMoveAndAnEmptyCommand) {
  const auto move = EncodeDeviceCommand({{"targetWidth", 0.02}, {"targetVel", 0.05}});
  ASSERT_TRUE(move);
  EXPECT_EQ(move->texts, (std::vector<std::string>{"targetVel<double>", "targetWidth<double>"}));
  EXPECT_EQ(move->floats, (std::vector<float>{0.05F, 0.02F}));
  EXPECT_EQ(move->ints, (std::vector<std::int32_t>{0, 0}));

  const auto empty = EncodeDeviceCommand({});
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->ints.empty() && empty->floats.empty() && empty->texts.empty());
}

}  // namespace
}  // namespace zantic::uvo_impl
