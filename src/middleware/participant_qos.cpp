/*
 * Builds a node's participant QoS: simple discovery with both endpoint-discovery pairs and 100
 * initial announcements, built-in transports turned off, then an optional shared-memory transport
 * followed by a UDPv4 transport that carries the interface whitelist and the send mode.
 */
#include "middleware/participant_qos.hpp"

#include <memory>

#include <fastdds/rtps/transport/UDPv4TransportDescriptor.h>
#include <fastdds/rtps/transport/shared_mem/SharedMemTransportDescriptor.h>

namespace zantic::middleware2 {

namespace {

constexpr std::uint32_t kInitialAnnouncementCount = 100;

void ConfigureSimpleDiscovery(eprosima::fastdds::dds::DomainParticipantQos& qos) {
  auto& discovery = qos.wire_protocol().builtin.discovery_config;
  discovery.discoveryProtocol = eprosima::fastrtps::rtps::DiscoveryProtocol_t::SIMPLE;
  discovery.use_SIMPLE_EndpointDiscoveryProtocol = true;
  discovery.m_simpleEDP.use_PublicationWriterANDSubscriptionReader = true;
  discovery.m_simpleEDP.use_PublicationReaderANDSubscriptionWriter = true;
  discovery.initial_announcements.count = kInitialAnnouncementCount;
}

std::shared_ptr<eprosima::fastdds::rtps::UDPv4TransportDescriptor> MakeUdpTransport(
    const ParticipantSettings& settings) {
  auto udp = std::make_shared<eprosima::fastdds::rtps::UDPv4TransportDescriptor>();
  udp->interfaceWhiteList = settings.interface_whitelist;
  udp->non_blocking_send = settings.non_blocking_send;
  return udp;
}

}  // namespace

eprosima::fastdds::dds::DomainParticipantQos MakeParticipantQos(const ParticipantSettings& settings) {
  eprosima::fastdds::dds::DomainParticipantQos qos;
  // substr keeps a shorter name whole; a 300-character name keeps only its first 255 characters.
  qos.name() = settings.name.substr(0, kMaxParticipantNameLength);
  ConfigureSimpleDiscovery(qos);
  // With the built-in transports off, only the user transports added below carry traffic, so a
  // zero segment size leaves UDP as the only transport.
  qos.transport().use_builtin_transports = false;
  if (settings.shm_segment_size != 0) {
    auto shm = std::make_shared<eprosima::fastdds::rtps::SharedMemTransportDescriptor>();
    shm->segment_size(settings.shm_segment_size);
    // Pushed before UDP, so shared memory comes first in the transport list.
    qos.transport().user_transports.push_back(shm);
  }
  qos.transport().user_transports.push_back(MakeUdpTransport(settings));
  return qos;
}

}  // namespace zantic::middleware2
