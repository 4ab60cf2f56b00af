/*
 * Builds the outgoing topic samples from a SimState: realtime control and gripper states, basic
 * stream data (status words, joint lists, Cartesian poses and a wall-clock stamp), extra stream
 * data whose targets equal the current joint state and TCP pose, and a fixed greeting event. The
 * compose functions only read the state and take no lock of their own, so the caller must keep the
 * state from changing while they run.
 */
#include "zantic/sim/samples.hpp"

#include "zantic/sim/arm_poses.hpp"

namespace zantic::sim {
namespace {

// Narrows each double to a float through the vector range constructor, so any precision beyond
// float is lost.
std::vector<float> ToFloats(const std::vector<double>& values) { return {values.begin(), values.end()}; }

}  // namespace

uvo_msgs::msg::RealtimeStates ComposeRealtimeStates(const SimState& state, SimState::Clock::time_point now) {
  uvo_msgs::msg::RealtimeStates sample;
  // busy(now) gives the override when one is set, otherwise whether a task is running at `now`.
  sample.control_states().busy(state.busy(now));
  sample.control_states().timeliness_failure_count(state.timeliness_failures);
  sample.control_states().mode(state.mode());
  const GripperState& gripper = state.devices.gripper();
  sample.gripper_data().width(gripper.width);
  sample.gripper_data().force(gripper.force);
  sample.gripper_data().is_moving(gripper.is_moving);
  return sample;
}

zantic_qel_msgs::msg::AllBasicStreamData ComposeBasicStreamData(const SimState& state,
                                                                std::chrono::system_clock::time_point stamp) {
  zantic_qel_msgs::msg::AllBasicStreamData sample;
  auto& status = sample.status();
  status.secondary_status(state.status.secondary);
  status.primary_status(state.status.primary);
  status.status_flags(state.status.flags);
  status.digital_inputs(state.status.digital_inputs);

  std::vector<float> q = ToFloats(state.joints.positions());
  std::vector<float> dq = ToFloats(state.joints.velocities());
  // A reported count can only shorten the lists: with 9 joints and reported_joints 7, 7 entries go
  // out, while a count of 12 leaves all 9.
  if (state.reported_joints && *state.reported_joints < q.size()) {
    q.resize(*state.reported_joints);
    dq.resize(*state.reported_joints);
  }
  // Sized after any truncation, so every zero list matches the length of q.
  const std::vector<float> zeros(q.size(), 0.0F);
  auto& joints = sample.joint_states();
  joints.q(q);
  // theta receives the same list as q, and dtheta the same list as dq.
  joints.theta(q);
  joints.dq(dq);
  joints.dtheta(dq);
  // Each of the seven torque and auxiliary lists is overwritten with zeros of the joint count.
  for (auto* zero_list : {&joints.tau(), &joints.tau_dot(), &joints.tau_ext(), &joints.tau_interact(),
                          &joints.tau_d(), &joints.joint_aux_1(), &joints.joint_aux_2()}) {
    *zero_list = zeros;
  }
  joints.temperature(std::vector<float>(q.size(), kJointTemperature));

  const ArmPoses poses = PosesOf(state);
  sample.cartesian_states().tcp_pose(ToFloats(poses.tcp));
  sample.cartesian_states().flange_pose(ToFloats(poses.flange));

  // Splits wall-clock time into whole seconds and remaining nanoseconds; 12.25 s since the epoch
  // gives sec 12 and nanosec 250000000.
  const auto since_epoch = stamp.time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch);
  sample.timestamp().sec(static_cast<std::int32_t>(seconds.count()));
  sample.timestamp().nanosec(
      static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch - seconds).count()));
  return sample;
}

zantic_qel_msgs::msg::AllExtraStreamData ComposeExtraStreamData(const SimState& state) {
  zantic_qel_msgs::msg::AllExtraStreamData sample;
  // Targets are the current positions and velocities, so a client sees no tracking error.
  sample.joint_targets().q_d(ToFloats(state.joints.positions()));
  sample.joint_targets().dq_d(ToFloats(state.joints.velocities()));
  sample.cartesian_targets().tcp_pose_d(ToFloats(PosesOf(state).tcp));
  return sample;
}

zantic_qel_msgs::msg::EventLog ComposeGreetingEvent() {
  zantic_qel_msgs::msg::EventLog event;
  event.level(1);
  event.id(kGreetingEventId);
  event.description("Remote client connected");
  event.consequences("The robot reports its states to the client and accepts its requests");
  event.probable_causes("A client sent its first heartbeat");
  event.recommended_actions("None");
  return event;
}

}  // namespace zantic::sim
