// Encoding and decoding cost of the two real-time messages (ns per message).

#include <cstddef>
#include <vector>

#include <benchmark/benchmark.h>
#include <fastdds/rtps/common/SerializedPayload.h>

#include "msgs/uvo_msgs/msg/MotionCommands.hpp"
#include "msgs/uvo_msgs/msg/RealtimeStates.hpp"

namespace {

using eprosima::fastrtps::rtps::SerializedPayload_t;
namespace uvo = uvo_msgs::msg;

constexpr std::size_t kJoints = 7;

// A joint-position streaming command for a 7-joint arm.
uvo::MotionCommands SevenJointCommand() {
  uvo::MotionCommands commands;
  commands.cmd_count(123456);
  commands.mode(5);
  uvo::JointCmd& joint = commands.joint_cmd();
  // Each of the six per-joint float vectors is reached through a pointer, so one assign fills them
  // all with kJoints copies of 0.125.
  for (std::vector<float>* values : {&joint.torques(), &joint.positions(), &joint.velocities(),
                                     &joint.accelerations(), &joint.max_vel(), &joint.max_acc()}) {
    values->assign(kJoints, 0.125F);
  }
  joint.friction_comp_scale(50.0F);
  commands.cartesian_cmd().pose() = {0.5F, 0.0F, 0.4F, 1.0F, 0.0F, 0.0F, 0.0F};
  return commands;
}

// A RealtimeStates with only the busy flag, the failure count, the mode and the gripper width set;
// every other field keeps its default.
uvo::RealtimeStates BusyStates() {
  uvo::RealtimeStates states;
  states.control_states().busy(true);
  states.control_states().timeliness_failure_count(17);
  states.control_states().mode(5);
  states.gripper_data().width(0.04F);
  return states;
}

template <class TypeSupport>
void Encode(benchmark::State& state, typename TypeSupport::type message) {
  TypeSupport support;
  // One payload, sized to the type's m_typeSize, is reused by every serialize call, so the timed
  // loop creates no buffer of its own.
  SerializedPayload_t payload(support.m_typeSize);
  for (auto _ : state) {
    benchmark::DoNotOptimize(support.serialize(&message, &payload));
    // ClobberMemory keeps the compiler from dropping or merging the payload writes between
    // iterations.
    benchmark::ClobberMemory();
  }
  // payload.length is the length left by the last serialize call in the loop.
  state.SetLabel(std::to_string(payload.length) + " bytes");
}

template <class TypeSupport>
void Decode(benchmark::State& state, typename TypeSupport::type message) {
  TypeSupport support;
  SerializedPayload_t payload(support.m_typeSize);
  // Encoded once before the loop, so each iteration decodes the same bytes into the reused
  // `received`.
  support.serialize(&message, &payload);
  typename TypeSupport::type received;
  for (auto _ : state) {
    benchmark::DoNotOptimize(support.deserialize(&payload, &received));
    benchmark::ClobberMemory();
  }
  state.SetLabel(std::to_string(payload.length) + " bytes");
}

void BM_EncodeMotionCommands(benchmark::State& state) {
  // The message is built before Encode is entered, so its construction stays outside the timed
  // loop.
  Encode<uvo::MotionCommandsPubSubType>(state, SevenJointCommand());
}
void BM_DecodeMotionCommands(benchmark::State& state) {
  Decode<uvo::MotionCommandsPubSubType>(state, SevenJointCommand());
}
void BM_EncodeRealtimeStates(benchmark::State& state) {
  Encode<uvo::RealtimeStatesPubSubType>(state, BusyStates());
}
void BM_DecodeRealtimeStates(benchmark::State& state) {
  Decode<uvo::RealtimeStatesPubSubType>(state, BusyStates());
}

BENCHMARK(BM_EncodeMotionCommands);
BENCHMARK(BM_DecodeMotionCommands);
BENCHMARK(BM_EncodeRealtimeStates);
BENCHMARK(BM_DecodeRealtimeStates);

}  // namespace

BENCHMARK_MAIN();
