/*
 * Checks that MakeParticipantQos copies the interface whitelist unchanged into its single UDPv4
 * transport descriptor. The cases are an empty list, one loopback address, and three addresses
 * whose order must be kept. These QoS values are only inspected and never used to build a
 * participant.
 */
#include "middleware/participant_qos.hpp"

#include <gtest/gtest.h>

#include <memory>

#include <fastdds/rtps/transport/UDPv4TransportDescriptor.h>

namespace zantic::middleware2 {
namespace {

using eprosima::fastdds::rtps::UDPv4TransportDescriptor;

// The whitelist cases that must not be tried on a live participant.
TEST(MakeParticipantQos, CopiesTheWhitelistEntryByEntryInOrder) {
  const std::vector<std::vector<std::string>> whitelists = {
      {}, {"127.0.0.1"}, {"192.0.2.7", "127.0.0.1", "198.51.100.3"}};
  for (const auto& whitelist : whitelists) {
    const auto qos = MakeParticipantQos({.name = "node", .interface_whitelist = whitelist});
    ASSERT_EQ(qos.transport().user_transports.size(), 1u);
    // back() is the sole descriptor, as the size assertion above guarantees.
    const auto udp = std::dynamic_pointer_cast<UDPv4TransportDescriptor>(qos.transport().user_transports.back());
    ASSERT_NE(udp, nullptr);
    EXPECT_EQ(udp->interfaceWhiteList, whitelist);
  }
}

}  // namespace
}  // namespace zantic::middleware2
