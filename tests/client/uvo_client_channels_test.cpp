/*
 * Tests which DDS topics a UVOClient creates on its two participants, the realtime node and the
 * default node. The full set comes from start_services, and a lite connect creates only some of
 * them. Each topic is looked up on the participant it belongs to and must be absent from the other
 * one. A last test reads every stream getter of a client that was never started, expecting zero,
 * empty or false.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/uvo_client.hpp"

namespace zantic::uvo_impl {
namespace {

// lookup_topicdescription gives null when the participant has no topic description of that name.
bool HasTopic(const eprosima::fastdds::dds::DomainParticipant* participant, const std::string& name) {
  return participant->lookup_topicdescription(name) != nullptr;
}

// on_realtime_node chooses rt_node over default_node, and lite_has_it marks the topics that a lite
// client also creates.
struct Channel {
  const char* topic;
  bool on_realtime_node;
  bool lite_has_it;
};

// Every topic of a robot with the serial number "Varno4-12-34".
const Channel kChannels[] = {
    {"rt/zantic_uvo/heartbeat/Varno4_12_34", false, false},
    {"rt/zantic_uvo/motion_commands/Varno4_12_34", true, false},
    {"rt/zantic_uvo/rt_states/Varno4_12_34", true, true},
    {"rt/zantic_uvo/RPC/Varno4_12_34_request", false, true},
    {"rt/zantic_uvo/RPC/Varno4_12_34_reply", false, true},
    {"rt/zantic_qel/basic_stream_data/Varno4_12_34", true, false},
    {"rt/zantic_qel/extra_stream_data/Varno4_12_34", true, false},
    {"rt/zantic_qel/robot_log/Varno4_12_34", false, false},
    {"rt/zantic_qel/non_stream_rpc/Varno4_12_34_request", false, true},
    {"rt/zantic_qel/non_stream_rpc/Varno4_12_34_reply", false, true},
};

void ExpectChannels(const UVOClient& client, bool lite) {
  for (const Channel& channel : kChannels) {
    const auto* participant =
        channel.on_realtime_node ? client.rt_node.participant() : client.default_node.participant();
    const auto* other = channel.on_realtime_node ? client.default_node.participant() : client.rt_node.participant();
    // A full client must have every topic, and a lite client only the marked ones.
    EXPECT_EQ(HasTopic(participant, channel.topic), !lite || channel.lite_has_it) << channel.topic;
    EXPECT_FALSE(HasTopic(other, channel.topic)) << channel.topic << " on the other participant";
  }
}

TEST(UVOClientChannels, EveryTopicIsNamedAfterTheSerialNumberOnItsParticipant) {
  UVOClient client({"127.0.0.1"}, false);
  // No robot is started here, yet start_services succeeds, so the topics can be checked without
  // one.
  ASSERT_EQ(client.start_services("Varno4-12-34", false), RpcResult(true, ""));
  ExpectChannels(client, false);
}

TEST(UVOClientChannels, ALiteClientOpensOnlyItsThreeChannelsAndNeverMonitors) {
  UVOClient client({"127.0.0.1"}, false);
  // Unlike a full connect, a lite connect returns here with no robot, leaves connected false and
  // never sets the timeliness flag.
  client.connect("Varno4-12-34", true);
  ExpectChannels(client, true);
  EXPECT_FALSE(client.connected.load());
  EXPECT_FALSE(client.reached_timeliness_failure_limit.load());
  // A lite client has no motion_commands topic, so publishing motion commands fails with this
  // message.
  EXPECT_EQ(client.motion_commands_pub.SendJointCommands(2, {}),
            RpcResult(false, "[zantic::uvo::Robot] Failed to publish motion commands message"));
}

TEST(UVOClientChannels, StartsWithoutStreamDataOrEvents) {
  UVOClient client({"127.0.0.1"}, false);
  // A client that was never started reports mode 0, no busy state and zero counts.
  EXPECT_EQ(client.rt_states_sub.mode(), 0);
  EXPECT_FALSE(client.rt_states_sub.busy());
  EXPECT_EQ(client.rt_states_sub.timeliness_failure_count(), 0);
  EXPECT_EQ(client.rt_states_sub.received_states_count.load(), 0U);
  const uvo::GripperStates gripper = client.rt_states_sub.gripper_states();
  EXPECT_EQ(gripper.width, 0.0);
  EXPECT_EQ(gripper.force, 0.0);
  EXPECT_FALSE(gripper.is_moving);
  EXPECT_EQ(client.qel_data_stream.secondary_status(), 0);
  EXPECT_EQ(client.qel_data_stream.primary_status(), 0);
  EXPECT_EQ(client.qel_data_stream.status_flags(), 0U);
  const StatusWords words = client.qel_data_stream.status_words();
  EXPECT_EQ(words.primary, 0);
  EXPECT_EQ(words.secondary, 0);
  EXPECT_EQ(words.flags, 0U);
  EXPECT_TRUE(client.qel_data_stream.states().q.empty());
  EXPECT_TRUE(client.qel_log_event.events().empty());
  // The default failure limit is 2.0 percent of a thousand readings, the figure used in the window
  // tests.
  EXPECT_EQ(client.timeliness_failure_limit.load(), 2.0);
}

}  // namespace
}  // namespace zantic::uvo_impl
