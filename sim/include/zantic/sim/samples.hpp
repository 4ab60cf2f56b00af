#pragma once

#include <chrono>
#include <cstdint>

#include "msgs/uvo_msgs/msg/RealtimeStates.hpp"
#include "msgs/zantic_qel_msgs/msg/AllBasicStreamData.hpp"
#include "msgs/zantic_qel_msgs/msg/AllExtraStreamData.hpp"
#include "msgs/zantic_qel_msgs/msg/EventLog.hpp"
#include "zantic/sim/sim_state.hpp"

namespace zantic::sim {

/// Code of the information event that greets a connected client.
inline constexpr std::uint32_t kGreetingEventId = 100;

/// Joint temperature reported for every joint, in degrees Celsius.
inline constexpr float kJointTemperature = 35.0F;

/// The real-time states sample of `state` at `now`: busy flag, timeliness
/// failure count, control mode and the gripper.
uvo_msgs::msg::RealtimeStates ComposeRealtimeStates(const SimState& state, SimState::Clock::time_point now);

/// The basic stream data sample of `state`, stamped with `stamp`: the status
/// words, the joint states (link and motor side alike, one entry per joint),
/// the TCP and flange poses (PosesOf).
zantic_qel_msgs::msg::AllBasicStreamData ComposeBasicStreamData(const SimState& state,
                                                                std::chrono::system_clock::time_point stamp);

/// The extra stream data sample of `state`: the joint and TCP targets, which
/// are where the joints and the TCP are.
zantic_qel_msgs::msg::AllExtraStreamData ComposeExtraStreamData(const SimState& state);

/// The information event (level 1, code kGreetingEventId) that greets a
/// client once it is connected.
zantic_qel_msgs::msg::EventLog ComposeGreetingEvent();

}  // namespace zantic::sim
