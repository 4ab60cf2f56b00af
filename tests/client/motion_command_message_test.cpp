/*
 * Tests the functions that fill a MotionCommands message: one of LoadJointCommand,
 * LoadCartesianCommand or LoadWaypoints puts one kind of command in it, then StampCommand sets the
 * command count and mode and fits each joint sequence to the joint count. The first test tabulates
 * how sequences of each length come out. The second loads every kind in turn into the same message
 * and checks that each load wipes whatever an earlier load left behind.
 */
#include "client/motion_command_message.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace zantic::uvo_impl {
namespace {

using uvo_msgs::msg::CartesianCmd;
using uvo_msgs::msg::JointCmd;
using uvo_msgs::msg::MotionCommands;

using Floats = std::vector<float>;

// Seven zeros is what a padded or replaced sequence becomes at a joint count of 7.
const Floats kSevenZeros(7, 0.0F);

// Only the positions are set, so every other sequence reaches StampCommand empty and must come out
// padded.
JointCmd PositionCommand(Floats positions) {
  JointCmd cmd;
  cmd.positions(std::move(positions));
  return cmd;
}

// The x coordinate is the only field that differs between waypoints, so two waypoints compare
// equal only if they were built from the same x.
CartesianCmd Waypoint(float x) {
  CartesianCmd cmd;
  cmd.pose({x, 0, 0, 1, 0, 0, 0});
  cmd.duration(2.0F);
  return cmd;
}

void ExpectJointSequences(const JointCmd& joint, const Floats& torques, const Floats& positions,
                          const Floats& others) {
  EXPECT_EQ(joint.torques(), torques);
  EXPECT_EQ(joint.positions(), positions);
  EXPECT_EQ(joint.velocities(), others);
  EXPECT_EQ(joint.accelerations(), others);
  EXPECT_EQ(joint.max_vel(), others);
  EXPECT_EQ(joint.max_acc(), others);
}

TEST(StampCommand, PadsOrReplacesEveryJointSequenceToTheJointCount) {
  const Floats seven{1, 2, 3, 4, 5, 6, 7};
  struct Case {
    const char* name;
    Floats positions;
    std::size_t joint_count;
    Floats expected_positions;
    Floats expected_others;
  };
  // Lengths other than the joint count are not padded or cut: {1, 2} at count 7 becomes seven
  // zeros, not {1, 2, 0, 0, 0, 0, 0}. A count of 0 leaves every sequence empty.
  const Case cases[] = {
      {"right length kept, empty padded", seven, 7, seven, kSevenZeros},
      {"too long replaced by zeros", {1, 2, 3, 4, 5, 6, 7, 8}, 7, kSevenZeros, kSevenZeros},
      {"too short replaced by zeros", {1, 2}, 7, kSevenZeros, kSevenZeros},
      {"joint count never set", seven, 0, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MotionCommands message;
    LoadJointCommand(message, PositionCommand(c.positions));
    StampCommand(message, 5, 3, c.joint_count);
    EXPECT_EQ(message.cmd_count(), 5);
    EXPECT_EQ(message.mode(), 3);
    // PositionCommand leaves the torques empty, so they take the same expectation as the other
    // sequences.
    ExpectJointSequences(message.joint_cmd(), c.expected_others, c.expected_positions, c.expected_others);
  }
}

TEST(LoadCommands, NoPartOfAnEarlierCommandLeaksIntoTheNext) {
  MotionCommands message;
  JointCmd torque;
  torque.torques({1, 1, 1, 1, 1, 1, 1});
  torque.friction_comp_scale(50.0F);
  torque.torque_flag_1(true);
  torque.torque_flag_2(true);
  LoadWaypoints(message, {Waypoint(0.1F), Waypoint(0.2F)}, {{1, 2}, {3, 4}});
  LoadJointCommand(message, torque);
  StampCommand(message, 1, 2, 7);
  // Loading the joint command emptied the waypoint lists from the earlier LoadWaypoints, while the
  // scalar friction scale survived the stamp.
  EXPECT_TRUE(message.cart_cmds().empty());
  EXPECT_TRUE(message.joint_pos().empty());
  EXPECT_EQ(message.joint_cmd().friction_comp_scale(), 50.0F);

  LoadCartesianCommand(message, Waypoint(0.5F));
  StampCommand(message, 2, 9, 7);
  // A Cartesian load resets the whole joint command to zero-filled sequences, and clears the
  // scalar fields and flags as well.
  ExpectJointSequences(message.joint_cmd(), kSevenZeros, kSevenZeros, kSevenZeros);
  EXPECT_EQ(message.joint_cmd().friction_comp_scale(), 0.0F);
  EXPECT_FALSE(message.joint_cmd().torque_flag_1());
  EXPECT_FALSE(message.joint_cmd().torque_flag_2());
  EXPECT_EQ(message.cartesian_cmd(), Waypoint(0.5F));

  LoadWaypoints(message, {Waypoint(0.3F)}, {{5, 6, 7}});
  StampCommand(message, 3, 11, 7);
  // Loading waypoints resets the single Cartesian command to its default.
  EXPECT_EQ(message.cartesian_cmd(), CartesianCmd{});
  ExpectJointSequences(message.joint_cmd(), kSevenZeros, kSevenZeros, kSevenZeros);
  ASSERT_EQ(message.cart_cmds().size(), 1U);
  EXPECT_EQ(message.cart_cmds().front(), Waypoint(0.3F));
  EXPECT_EQ(message.joint_pos(), (std::vector<Floats>{{5, 6, 7}}));

  LoadJointCommand(message, PositionCommand({1, 2, 3, 4, 5, 6, 7}));
  StampCommand(message, 4, 5, 7);
  EXPECT_EQ(message.cartesian_cmd(), CartesianCmd{});
  EXPECT_TRUE(message.cart_cmds().empty());
  ExpectJointSequences(message.joint_cmd(), kSevenZeros, {1, 2, 3, 4, 5, 6, 7}, kSevenZeros);
}

}  // namespace
}  // namespace zantic::uvo_impl
