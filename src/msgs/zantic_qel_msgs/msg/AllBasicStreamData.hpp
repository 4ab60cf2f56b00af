#pragma once

#include "msgs/wire/record.hpp"
#include "msgs/wire/type_support.hpp"
#include "msgs/zantic_qel_msgs/msg/CartesianStates.hpp"
#include "msgs/zantic_qel_msgs/msg/JointStates.hpp"
#include "msgs/zantic_qel_msgs/msg/StreamStatus.hpp"
#include "msgs/zantic_qel_msgs/msg/Time.hpp"

namespace zantic_qel_msgs::msg {

/// Basic stream data of the data service: status, joint and Cartesian states.
class AllBasicStreamData {
  ZANTIC_WIRE_RECORD(AllBasicStreamData,
      (status, StreamStatus),
      (joint_states, JointStates),
      (cartesian_states, CartesianStates),
      (timestamp, Time))
};

using AllBasicStreamDataPubSubType = zantic::msgs::TypeSupport<
    AllBasicStreamData, "zantic_qel_msgs::msg::dds_::AllBasicStreamData_">;

}  // namespace zantic_qel_msgs::msg
