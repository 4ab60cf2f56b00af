/*
 * Checks EncodeDeviceCommand, which turns a map of named command values into three parallel lists.
 * The texts name each key with its kind in angle brackets, and ints and floats hold the value in
 * the slot of its kind with zero in the other. Entries follow the map's key order, and a bad entry
 * raises invalid_argument tagged with the given scope.
 */
#include "peripherals/device_command.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "message_of.hpp"

namespace zantic::uvo_impl {
namespace {

using namespace std::string_literals;

constexpr std::string_view kScope = "Device::Command";

TEST(DeviceCommand, EntriesTravelInKeyOrderWithTheirKindInTheText) {
  // Key order is byte order, so upper-case B comes before a. True and -7 go to ints, as 1 and -7,
  // while 0.1 goes to floats, narrowed to float.
  const auto lists = EncodeDeviceCommand({{"b", 0.1}, {"a", true}, {"c", -7}, {"B", false}}, kScope);
  ASSERT_TRUE(lists);
  EXPECT_EQ(lists->texts, (std::vector<std::string>{"B<bool>", "a<bool>", "b<double>", "c<int>"}));
  EXPECT_EQ(lists->ints, (std::vector<std::int32_t>{0, 1, 0, -7}));
  EXPECT_EQ(lists->floats, (std::vector<float>{0.0F, 0.0F, 0.1F, 0.0F}));
}

TEST(DeviceCommand, AGripperMoveAndAnEmptyCommand) {
  const auto move = EncodeDeviceCommand({{"targetWidth", 0.02}, {"targetVel", 0.05}}, kScope);
  ASSERT_TRUE(move);
  EXPECT_EQ(move->texts, (std::vector<std::string>{"targetVel<double>", "targetWidth<double>"}));
  EXPECT_EQ(move->floats, (std::vector<float>{0.05F, 0.02F}));
  EXPECT_EQ(move->ints, (std::vector<std::int32_t>{0, 0}));

  // An empty map still gives a result, with all three lists empty.
  const auto empty = EncodeDeviceCommand({}, kScope);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->ints.empty() && empty->floats.empty() && empty->texts.empty());
}

// Entry by entry in key order, the key before its value: the first bad entry
// names the refusal.
TEST(DeviceCommand, TheFirstEntryWithAZeroByteOrAValueNoFloatCarriesIsRefused) {
  const std::string zero_byte = "[zantic::uvo::Device::Command] Input parameter [commands] contains a zero byte";
  const std::string beyond =
      "[zantic::uvo::Device::Command] Input parameter [commands] contains value outside the valid range";
  // 1e39 and -3.5e38 lie beyond the largest float, about 3.4e38, so both are refused even though a
  // double holds them.
  const struct {
    const char* name;
    std::map<std::string, uvo::DeviceParamValue> commands;
    std::string message;
  } rows[] = {
      {"1e39", {{"targetWidth", 1e39}}, beyond},
      {"3.5e38 after a good value", {{"a", 0.5}, {"b", -3.5e38}}, beyond},
      {"1e39 before a key with a zero byte", {{"a", 1e39}, {"b\0x"s, true}}, beyond},
      {"a key with a zero byte before 1e39", {{"a\0x"s, true}, {"b", 1e39}}, zero_byte},
      {"a key with a zero byte and 1e39 as its value", {{"a\0x"s, 1e39}}, zero_byte},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(test::MessageOf<std::invalid_argument>([&] { EncodeDeviceCommand(row.commands, kScope); }), row.message)
        << row.name;
  }
}

}  // namespace
}  // namespace zantic::uvo_impl
