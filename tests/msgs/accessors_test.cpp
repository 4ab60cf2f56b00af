// The per-field interface of the message classes.

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "message_types.hpp"

namespace zantic::msgs::testing {
namespace {

namespace qel = zantic_qel_msgs::msg;
namespace uvo = uvo_msgs::msg;

// Numbers and bools are set and read by value, everything else by reference.
static_assert(std::is_same_v<decltype(std::declval<const uvo::RPCReply&>().cmd_id()), int32_t>);
// The mutable overload returns a reference, so a caller can assign through cmd_id() itself.
static_assert(std::is_same_v<decltype(std::declval<uvo::RPCReply&>().cmd_id()), int32_t&>);
static_assert(std::is_same_v<decltype(std::declval<const uvo::RPCReply&>().string_values()),
                             const std::vector<std::string>&>);
// Nested messages also come back by mutable reference, which the in-place edits in
// MutableGetterReachesTheMember rely on.
static_assert(
    std::is_same_v<decltype(std::declval<uvo::MotionCommands&>().joint_cmd()), uvo::JointCmd&>);
static_assert(std::is_same_v<decltype(std::declval<const uvo::RPCRequest&>().cmd_text()),
                             const uvo::CommandText&>);

TEST(AccessorsTest, DefaultsAreZeroFalseAndEmpty) {
  const uvo::MotionCommands commands;
  EXPECT_EQ(commands.cmd_count(), 0);
  EXPECT_TRUE(commands.joint_cmd().torques().empty());
  EXPECT_FALSE(commands.joint_cmd().torque_flag_1());
  // Equality with a value-initialised array means every element of the fixed pose starts at zero.
  EXPECT_EQ(commands.cartesian_cmd().pose(), (std::array<float, 7>{}));
  EXPECT_TRUE(commands.cart_cmds().empty());
  const uvo::RPCRequest request;
  EXPECT_EQ(request.cmd_text().size(), 0U);
  // c_str() must already give a terminated empty text before anything is assigned.
  EXPECT_STREQ(request.cmd_text().c_str(), "");
  EXPECT_EQ(request.tool_data().name(), "");
}

TEST(AccessorsTest, CopySetterKeepsTheSourceAndMoveSetterTakesItsContents) {
  uvo::MotionCommands commands;
  std::vector<uvo::CartesianCmd> waypoints(2);
  waypoints[1].duration(0.5F);
  commands.cart_cmds(waypoints);
  // The source vector is still intact after the copy setter, since the comparison reads it back.
  EXPECT_EQ(commands.cart_cmds(), waypoints);

  std::vector<std::vector<float>> positions{{1.0F, 2.0F}, {3.0F}};
  // The address of the first inner vector's elements; after a move setter the stored vector must
  // own this very buffer.
  const float* storage = positions[0].data();
  commands.joint_pos(std::move(positions));
  ASSERT_EQ(commands.joint_pos().size(), 2U);
  EXPECT_EQ(commands.joint_pos()[0].data(), storage) << "the vectors must be moved, not copied";
}

TEST(AccessorsTest, MutableGetterReachesTheMember) {
  qel::AllBasicStreamData data;
  data.joint_states().q().push_back(0.25F);
  data.status().status_flags()[7] = true;
  data.timestamp().sec(12);
  const qel::AllBasicStreamData& view = data;
  // Reading through a const reference shows the edits went into the message, not into a returned
  // copy.
  EXPECT_EQ(view.joint_states().q(), std::vector<float>{0.25F});
  EXPECT_TRUE(view.status().status_flags()[7]);
  EXPECT_EQ(view.timestamp().sec(), 12);
}

TEST(AccessorsTest, WholeMessagesCopyAndMoveMemberByMember) {
  const auto reply = Populated<uvo::RPCReply>();
  uvo::RPCReply copy;
  copy = reply;
  EXPECT_EQ(copy, reply);
  uvo::MotionCommands commands = Populated<uvo::MotionCommands>();
  // Move-assigning a fresh message over a populated one must leave every member at its default.
  commands = uvo::MotionCommands();
  EXPECT_EQ(commands, uvo::MotionCommands());
}

}  // namespace
}  // namespace zantic::msgs::testing
