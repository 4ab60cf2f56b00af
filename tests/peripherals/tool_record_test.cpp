/*
 * Checks ToolRecord, which builds a ToolData message from a tool name and ToolParams, narrowing
 * every parameter to float. It refuses any value no finite float can carry with an
 * invalid_argument. The error is tagged by the third argument, prefixed with zantic::uvo::.
 */
#include "peripherals/tool_record.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>
#include <stdexcept>

#include "message_of.hpp"

namespace zantic::uvo_impl {
namespace {

// Most values here are exact in binary, so they compare equal to their F literals after narrowing.
// The 0.1, 0.2 and 0.3 in the pose match because both sides narrow the same double.
uvo::ToolParams Gripper() {
  uvo::ToolParams params;
  params.mass = 1.25;
  params.center_of_mass = {0.5, -0.25, 2.0};
  params.inertia = {1, 2, 3, 4, 5, 6};
  params.tcp_location = {0.1, 0.2, 0.3, 1, 0, 0, 0};
  return params;
}

TEST(ToolRecord, CarriesTheNameAndEveryParameterAsFloat) {
  const uvo_msgs::msg::ToolData tool = ToolRecord("gripper", Gripper(), "Tool::Add");
  EXPECT_EQ(tool.name(), "gripper");
  EXPECT_EQ(tool.mass(), 1.25F);
  EXPECT_EQ(tool.center_of_mass(), (std::array<float, 3>{0.5F, -0.25F, 2.0F}));
  EXPECT_EQ(tool.inertia(), (std::array<float, 6>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(tool.tcp_pose(), (std::array<float, 7>{0.1F, 0.2F, 0.3F, 1, 0, 0, 0}));
  // Default-constructed ToolParams yield an all-zero TCP pose, including the fourth element.
  EXPECT_EQ(ToolRecord("Flange", {}, "Tool::Switch").tcp_pose(), (std::array<float, 7>{}));
}

// A value no float carries, in each field, is refused naming [params].
TEST(ToolRecord, AValueNoFloatCarriesIsRefusedInEveryField) {
  // Values above the largest float (about 3.4e38), infinity and NaN each fall outside what a
  // finite float carries. There is one case per parameter group.
  const std::function<void(uvo::ToolParams&)> spoilers[] = {
      [](uvo::ToolParams& p) { p.mass = 1e39; },
      [](uvo::ToolParams& p) { p.center_of_mass[2] = -1e39; },
      [](uvo::ToolParams& p) { p.inertia[5] = std::numeric_limits<double>::infinity(); },
      [](uvo::ToolParams& p) { p.tcp_location[3] = std::numeric_limits<double>::quiet_NaN(); },
  };
  for (const auto& spoil : spoilers) {
    // Each spoiler starts from a fresh valid Gripper, so only one field is bad in any call.
    uvo::ToolParams params = Gripper();
    spoil(params);
    EXPECT_EQ(test::MessageOf<std::invalid_argument>([&] { ToolRecord("gripper", params, "Tool::Update"); }),
              "[zantic::uvo::Tool::Update] Input parameter [params] contains value outside the valid range");
  }
}

}  // namespace
}  // namespace zantic::uvo_impl
