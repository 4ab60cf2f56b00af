/*
 * Builds each node kind from a table of cases and reads back its DDS participant QoS. It checks
 * the name, simple discovery with both endpoint-discovery pairs and 100 initial announcements, and
 * that built-in transports are off. The user transport list must be UDPv4 alone, or shared memory
 * followed by UDPv4. A last test checks that a participant the DDS library refuses surfaces from
 * CreateNodeParticipant as a runtime_error with a fixed message.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <fastdds/dds/domain/DomainParticipant.hpp>
#include <fastdds/rtps/transport/UDPv4TransportDescriptor.h>
#include <fastdds/rtps/transport/shared_mem/SharedMemTransportDescriptor.h>

#include "middleware/default_node.hpp"
#include "middleware/node_participant.hpp"
#include "middleware/participant_qos.hpp"
#include "middleware/realtime_udp_node.hpp"

namespace zantic::middleware2 {
namespace {

using eprosima::fastdds::dds::DomainParticipantQos;
using eprosima::fastdds::rtps::SharedMemTransportDescriptor;
using eprosima::fastdds::rtps::UDPv4TransportDescriptor;

const std::vector<std::string> kLoopbackOnly = {"127.0.0.1"};
constexpr std::uint32_t kDomain = 10;

// One row of the table: realtime picks RealtimeUdpNode over DefaultNode, and shm_segment_size is
// passed only to DefaultNode, with zero meaning no shared-memory transport.
struct NodeCase {
  const char* label;
  bool realtime;
  std::string name;
  std::uint32_t shm_segment_size;
  std::string expected_name;
  bool expected_non_blocking;
};

// Builds the node of a case and hands its participant's QoS to `check`.
template <class Check>
void WithNodeQos(const NodeCase& c, Check check) {
  // check is called inside each branch so that the participant it reads is still alive; the node
  // is destroyed on leaving its branch.
  if (c.realtime) {
    RealtimeUdpNode node(c.name, kDomain, kLoopbackOnly);
    check(node.participant()->get_qos());
  } else {
    DefaultNode node(c.name, c.shm_segment_size, kDomain, kLoopbackOnly);
    check(node.participant()->get_qos());
  }
}

TEST(Node, ParticipantQosReadsBackAsConfigured) {
  // At 300 characters the name is longer than the 255 it is cut to. The "long name" row expects
  // the first 255 characters, and the exact-255 row expects the name unchanged.
  const std::string long_name(300, 'n');
  const NodeCase cases[] = {
      {"default node", false, "zantic_uvo_default_node", 0, "zantic_uvo_default_node", false},
      {"default node with shared memory", false, "shm_node", 1 << 20, "shm_node", false},
      {"real-time node", true, "zantic_uvo_rt_udp_node", 0, "zantic_uvo_rt_udp_node", true},
      {"long name", false, long_name, 0, long_name.substr(0, 255), false},
      {"name of exactly 255", true, long_name.substr(0, 255), 0, long_name.substr(0, 255), true},
  };
  for (const NodeCase& c : cases) {
    SCOPED_TRACE(c.label);
    WithNodeQos(c, [&](const DomainParticipantQos& qos) {
      EXPECT_EQ(qos.name().to_string(), c.expected_name);
      const auto& discovery = qos.wire_protocol().builtin.discovery_config;
      EXPECT_EQ(discovery.discoveryProtocol, eprosima::fastrtps::rtps::DiscoveryProtocol_t::SIMPLE);
      EXPECT_TRUE(discovery.use_SIMPLE_EndpointDiscoveryProtocol);
      EXPECT_TRUE(discovery.m_simpleEDP.use_PublicationWriterANDSubscriptionReader);
      EXPECT_TRUE(discovery.m_simpleEDP.use_PublicationReaderANDSubscriptionWriter);
      EXPECT_EQ(discovery.initial_announcements.count, 100u);
      EXPECT_FALSE(qos.transport().use_builtin_transports);

      const auto& transports = qos.transport().user_transports;
      // A nonzero segment size adds a shared-memory transport, so two transports are expected
      // instead of one.
      const std::size_t expected_transports = c.shm_segment_size != 0 ? 2 : 1;
      ASSERT_EQ(transports.size(), expected_transports);
      if (c.shm_segment_size != 0) {
        // A failed ASSERT here returns only from the lambda, so it skips the rest of this case but
        // the loop still runs the later cases.
        const auto shm = std::dynamic_pointer_cast<SharedMemTransportDescriptor>(transports.front());
        ASSERT_NE(shm, nullptr) << "shared memory comes first";
        EXPECT_EQ(shm->segment_size(), c.shm_segment_size);
      }
      const auto udp = std::dynamic_pointer_cast<UDPv4TransportDescriptor>(transports.back());
      ASSERT_NE(udp, nullptr) << "UDPv4 comes last";
      EXPECT_EQ(udp->interfaceWhiteList, kLoopbackOnly);
      // Only the real-time node sends without blocking, and both kinds leave the send and receive
      // buffer sizes at 0.
      EXPECT_EQ(udp->non_blocking_send, c.expected_non_blocking);
      EXPECT_EQ(udp->sendBufferSize, 0u);
      EXPECT_EQ(udp->receiveBufferSize, 0u);
    });
  }
}

TEST(Node, RefusedParticipantThrows) {
  // Without any transport the DDS library refuses the participant.
  auto qos = MakeParticipantQos({.name = "refused", .interface_whitelist = kLoopbackOnly});
  // With use_builtin_transports already false, clearing the user transports leaves the participant
  // no transport at all.
  qos.transport().user_transports.clear();
  // If nothing is thrown, ADD_FAILURE marks the test failed; an exception of any type other than
  // runtime_error escapes and fails it too.
  try {
    CreateNodeParticipant(kDomain, qos);
    ADD_FAILURE() << "participant was created";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Failed to create DDS participant");
  }
}

}  // namespace
}  // namespace zantic::middleware2
