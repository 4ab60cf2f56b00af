/*
 * Checks that the endpoint QoS builders start from the base QoS they are given and overwrite only
 * what they set. A base with a distinctive lease duration, instance limit and blocking time goes
 * through each builder. The lease and instance limit must survive every builder, and the blocking
 * time only the reliable ones.
 */
#include "middleware/endpoint_qos.hpp"

#include <gtest/gtest.h>

namespace zantic::middleware2 {
namespace {

using eprosima::fastdds::dds::DataReaderQos;
using eprosima::fastdds::dds::DataWriterQos;

// A base QoS as the library's profile files might shape it.
template <class Qos>
Qos CustomisedBase() {
  Qos qos;
  qos.liveliness().lease_duration = eprosima::fastrtps::Duration_t(7, 0);
  qos.resource_limits().max_instances = 3;
  qos.reliability().max_blocking_time = eprosima::fastrtps::Duration_t(2, 0);
  return qos;
}

template <class Qos>
void ExpectBaseKept(const Qos& qos, bool blocking_time_kept) {
  EXPECT_EQ(qos.liveliness().lease_duration, eprosima::fastrtps::Duration_t(7, 0));
  EXPECT_EQ(qos.resource_limits().max_instances, 3);
  // Compared as a bool so that one helper states both outcomes: the real-time builders set their
  // own blocking time, and the reliable ones keep the base's two seconds.
  EXPECT_EQ(qos.reliability().max_blocking_time == eprosima::fastrtps::Duration_t(2, 0), blocking_time_kept);
}

TEST(EndpointQos, KeepsEveryFieldOfTheBaseThatItDoesNotSet) {
  ExpectBaseKept(ReliableWriterQos(CustomisedBase<DataWriterQos>(), 4), true);
  ExpectBaseKept(ReliableReaderQos(CustomisedBase<DataReaderQos>(), 4), true);
  ExpectBaseKept(RealtimeWriterQos(CustomisedBase<DataWriterQos>(), true), false);
  ExpectBaseKept(RealtimeReaderQos(CustomisedBase<DataReaderQos>()), false);
}

}  // namespace
}  // namespace zantic::middleware2
