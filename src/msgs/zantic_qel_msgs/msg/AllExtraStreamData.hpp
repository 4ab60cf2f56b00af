#pragma once

#include "msgs/wire/record.hpp"
#include "msgs/wire/type_support.hpp"
#include "msgs/zantic_qel_msgs/msg/CartesianTargets.hpp"
#include "msgs/zantic_qel_msgs/msg/JointTargets.hpp"

namespace zantic_qel_msgs::msg {

/// Extra stream data of the data service: joint and Cartesian targets.
class AllExtraStreamData {
  ZANTIC_WIRE_RECORD(AllExtraStreamData,
      (joint_targets, JointTargets),
      (cartesian_targets, CartesianTargets))
};

using AllExtraStreamDataPubSubType = zantic::msgs::TypeSupport<
    AllExtraStreamData, "zantic_qel_msgs::msg::dds_::AllExtraStreamData_">;

}  // namespace zantic_qel_msgs::msg
