/*
 * Tests the conversion of the robot's stream samples into the client's structs. ToRobotStates
 * copies a basic sample's timestamp, joint vectors and Cartesian arrays into RobotStates.
 * RotateWrenchesToWorld then fills the world-frame wrenches from the TCP-frame ones by the TCP
 * orientation. ReadTorqueTargets and ReadTargets fill one RobotActions from the basic and extra
 * samples, and StatusFlagsWord packs eight flags into a 64-bit word.
 */
#include "client/stream_conversions.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace zantic::uvo_impl {
namespace {

using zantic_qel_msgs::msg::AllBasicStreamData;
using zantic_qel_msgs::msg::AllExtraStreamData;

TEST(ToRobotStates, AnEmptySampleGivesEmptyVectorsAndZeros) {
  uvo::RobotStates states = ToRobotStates(AllBasicStreamData{});
  // The pose is all zero, so the rotation must still leave both world wrenches at exact zeros; a
  // NaN from a zero quaternion would fail the equality below.
  RotateWrenchesToWorld(states);
  EXPECT_EQ(states.timestamp, (std::array<int, 2>{0, 0}));
  EXPECT_TRUE(states.q.empty() && states.theta.empty() && states.dq.empty() && states.dtheta.empty() &&
              states.tau.empty() && states.tau_dot.empty() && states.tau_ext.empty() &&
              states.tau_interact.empty() && states.temperature.empty());
  EXPECT_EQ(states.tcp_pose, (std::array<double, 7>{}));
  EXPECT_EQ(states.ext_wrench_in_world, (std::array<double, 6>{}));
  EXPECT_EQ(states.ext_wrench_in_world_raw, (std::array<double, 6>{}));
}

TEST(ToRobotStates, CopiesEveryFieldToItsNamesakeWithTheLengthsTheRobotSent) {
  AllBasicStreamData basic;
  basic.timestamp().sec(12);
  basic.timestamp().nanosec(345);
  auto& joints = basic.joint_states();
  // 0.5F and 0.25F are exact in both float and double, so the widened values can be compared with
  // exact equality.
  const std::vector<float> seven{0.5F, 1, 2, 3, 4, 5, 6};
  joints.q(seven);
  // Vectors of one, two and seven elements show that each vector keeps the length the robot sent,
  // with no padding.
  joints.theta({1});
  joints.dq({2, 2});
  joints.dtheta({3});
  joints.tau({4});
  joints.tau_dot({5});
  joints.tau_ext({6});
  joints.tau_interact({7});
  // tau_d and joint_aux_1 have no field checked in RobotStates; tau_d reaches RobotActions through
  // ReadTorqueTargets in the test below.
  joints.tau_d({8, 8, 8});
  joints.joint_aux_1({99});
  auto& cartesian = basic.cartesian_states();
  cartesian.tcp_pose({1, 2, 3, 1, 0, 0, 0});
  cartesian.tcp_velocity({1, 0, 0, 0, 0, 0.25F});
  cartesian.flange_pose({0, 0, 0.5F, 1, 0, 0, 0});
  cartesian.ft_sensor_raw({0, 0, 0, 0, 0, 3});
  cartesian.ext_wrench_in_tcp({1, 2, 3, 4, 5, 6});
  cartesian.ext_wrench_in_tcp_raw({6, 5, 4, 3, 2, 1});

  const uvo::RobotStates states = ToRobotStates(basic);
  EXPECT_EQ(states.timestamp, (std::array<int, 2>{12, 345}));
  EXPECT_EQ(states.q, (std::vector<double>{0.5, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(states.theta, std::vector<double>{1});
  EXPECT_EQ(states.dq, (std::vector<double>{2, 2}));
  EXPECT_EQ(states.dtheta, std::vector<double>{3});
  EXPECT_EQ(states.tau, std::vector<double>{4});
  EXPECT_EQ(states.tau_dot, std::vector<double>{5});
  EXPECT_EQ(states.tau_ext, std::vector<double>{6});
  EXPECT_EQ(states.tau_interact, std::vector<double>{7});
  // Nothing sets a temperature in the sample, so the vector stays empty.
  EXPECT_TRUE(states.temperature.empty());
  EXPECT_EQ(states.tcp_pose, (std::array<double, 7>{1, 2, 3, 1, 0, 0, 0}));
  EXPECT_EQ(states.tcp_velocity[5], 0.25);
  EXPECT_EQ(states.flange_pose[2], 0.5);
  EXPECT_EQ(states.ft_sensor_raw[5], 3.0);
  EXPECT_EQ(states.ext_wrench_in_tcp, (std::array<double, 6>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(states.ext_wrench_in_tcp_raw, (std::array<double, 6>{6, 5, 4, 3, 2, 1}));
}

TEST(RotateWrenchesToWorld, RotatesBothWrenchesByTheTcpOrientation) {
  uvo::RobotStates states{};
  // Pose elements 3 to 6 hold w, x, y, z, so this is a half turn about z. It negates the x and y
  // parts of force and moment: {1,2,3,4,5,6} becomes {-1,-2,3,-4,-5,6}.
  states.tcp_pose = {0, 0, 0, 0, 0, 0, 1};
  states.ext_wrench_in_tcp = {1, 2, 3, 4, 5, 6};
  states.ext_wrench_in_tcp_raw = {6, 5, 4, 3, 2, 1};
  RotateWrenchesToWorld(states);
  EXPECT_EQ(states.ext_wrench_in_world, (std::array<double, 6>{-1, -2, 3, -4, -5, 6}));
  EXPECT_EQ(states.ext_wrench_in_world_raw, (std::array<double, 6>{-6, -5, 4, -3, -2, 1}));
}

TEST(ReadTargets, FillsTheActionsFromBothSamples) {
  AllBasicStreamData basic;
  basic.joint_states().tau_d({1.5F, 2.5F});
  AllExtraStreamData extra;
  extra.joint_targets().q_d({1, 2, 3});
  extra.joint_targets().dq_d({4});
  extra.cartesian_targets().tcp_pose_d({1, 2, 3, 1, 0, 0, 0});
  extra.cartesian_targets().tcp_vel_d({0, 0, 0, 0, 0, 1});
  extra.cartesian_targets().ext_wrench_d({0, 0, 9, 0, 0, 0});

  uvo::RobotActions actions{};
  // tau_d comes only from the basic sample and every other target from the extra one, so both
  // calls are needed to fill the actions.
  ReadTorqueTargets(basic, actions);
  ReadTargets(extra, actions);
  EXPECT_EQ(actions.tau_d, (std::vector<double>{1.5, 2.5}));
  EXPECT_EQ(actions.q_d, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(actions.dq_d, std::vector<double>{4});
  // Element 3 of tcp_pose_d is the w of its quaternion, here 1.
  EXPECT_EQ(actions.tcp_pose_d[3], 1.0);
  EXPECT_EQ(actions.tcp_vel_d[5], 1.0);
  EXPECT_EQ(actions.ext_wrench_d[2], 9.0);
}

TEST(StatusFlagsWord, PutsFlagIInByteI) {
  struct Case {
    std::array<bool, 8> flags;
    std::uint64_t word;
  };
  // Flag i sets the lowest bit of byte i. Flag 5 gives 1 << 40, which is 0x0000010000000000, and
  // flag 7 gives 1 << 56.
  const Case cases[] = {
      {{}, 0},
      {{true}, 0x01},
      {{false, false, false, false, false, true}, 0x0000010000000000ULL},
      {{false, false, false, false, false, false, false, true}, 0x0100000000000000ULL},
      {{true, true, true, true, true, true, true, true}, 0x0101010101010101ULL},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StatusFlagsWord(c.flags), c.word);
  }
}

}  // namespace
}  // namespace zantic::uvo_impl
