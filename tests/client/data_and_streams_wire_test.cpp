/*
 * Runs the client against a simulated robot over the wire and checks the data request service, the
 * state, action, status and event streams, the realtime state subscription and the motion command
 * publisher. Each test drives the client through client() and the simulated robot through robot().
 * Stream samples arrive asynchronously, so checks on them poll with WaitUntil. Failure cases set
 * up one fault for a single request on the simulated service and expect that request alone to end
 * with a given RpcResult.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/robot_service_commands.hpp"
#include "faulted_calls.hpp"
#include "log_lines.hpp"
#include "sim_rig.hpp"
#include "wait_until.hpp"
#include "zantic/sim/arm_measures.hpp"

namespace zantic::uvo_impl {
namespace {

using sim::MalformedReply;
using sim::Service;
using zantic::test::WaitUntil;

// Success is compared as a whole RpcResult, so a true result must also carry an empty message.
const RpcResult kOk{true, ""};

using OverWire = test::SimRigSuite<>;

using DataServiceOverWire = OverWire;

// The output arguments are preset to values the reply must overwrite: a "stale" entry that must
// not survive, and a velocity scale of -1 that must become the simulator's 100. The score is
// compared with the measures read from the simulator's state.
TEST_F(DataServiceOverWire, VersionPrimitiveStatesPlanInformationAndConfigurationScore) {
  auto& rpc = client().qel_data_rpc;
  std::string version;
  ASSERT_EQ(rpc.RequestServerVersion(version), kOk);
  EXPECT_EQ(version, robot().options().qel_version);

  std::vector<std::string> states{"stale"};
  ASSERT_EQ(rpc.RequestPrimitiveStates(states), kOk);
  EXPECT_EQ(std::find(states.begin(), states.end(), "stale"), states.end());

  uvo::PlanInfo info;
  info.velocity_scale = -1.0;
  ASSERT_EQ(rpc.RequestPlanInfo(info), kOk);
  EXPECT_EQ(info.velocity_scale, 100.0);

  std::array<double, 3> first{};
  std::array<double, 3> second{};
  ASSERT_EQ(rpc.RequestConfigurationScore(first, second), kOk);
  std::optional<std::array<float, 8>> measures;
  robot().WithState([&](sim::SimState& state) { measures = sim::ConfigurationMeasures(state); });
  ASSERT_TRUE(measures);
  EXPECT_EQ(first[0], static_cast<double>((*measures)[2]));
  EXPECT_EQ(second[2], static_cast<double>((*measures)[7]));
}

// Each row names a command, the fault to inject on it, the call, and the exact result expected. A
// plan-info reply with one entry too many or one too few both give the size message.
TEST_F(DataServiceOverWire, FailuresAreReportedAfterASingleRequest) {
  auto& rpc = client().qel_data_rpc;
  std::vector<std::string> states;
  std::string version;
  uvo::PlanInfo info;
  std::array<double, 3> first{};
  std::array<double, 3> second{};
  const RpcResult wrong_plan_info_size{false, "[zantic::uvo::Robot] Size of plan info container is incorrect"};
  test::ExpectEachEndsAfterOneRequest(
      robot(), Service::kQel,
      {
          {"failed primitive states", data_command::kPrimitiveStates, {.fail = true},
           [&] { return rpc.RequestPrimitiveStates(states); }, RpcResult(false, "Remote procedure failed")},
          {"version with a wrong echo", data_command::kServerVersion, {.wrong_echo = true},
           [&] { return rpc.RequestServerVersion(version); },
           RpcResult(false, "Failed to request QEL server version")},
          {"failed plan info", data_command::kPlanInfo, {.fail = true}, [&] { return rpc.RequestPlanInfo(info); },
           RpcResult(false, "Failed to request plan info")},
          {"plan info with an extra entry", data_command::kPlanInfo, {.malformed = MalformedReply::kExtraEntry},
           [&] { return rpc.RequestPlanInfo(info); }, wrong_plan_info_size},
          {"plan info without its last entry", data_command::kPlanInfo,
           {.malformed = MalformedReply::kMissingLastEntry}, [&] { return rpc.RequestPlanInfo(info); },
           wrong_plan_info_size},
          {"configuration score without its last entry", data_command::kConfigurationScore,
           {.malformed = MalformedReply::kMissingLastEntry},
           [&] { return rpc.RequestConfigurationScore(first, second); },
           RpcResult(false, std::string(kIncompleteReplyMessage))},
      });
}

using StreamsOverWire = OverWire;

// Waiting for seven joint values ensures a state sample has arrived before it is read. The
// orientation in tcp_pose[3..6] must have unit length. In the expected flag word, flag 5 sits at
// bit 40 and flag 7 at bit 56, one byte per flag. Resetting the status at the end is awaited so
// later tests start with clear flags.
TEST_F(StreamsOverWire, RobotStatesActionsAndStatusWordsFollowTheStreams) {
  auto& stream = client().qel_data_stream;
  ASSERT_TRUE(WaitUntil([&] { return stream.states().q.size() == 7; }));
  const uvo::RobotStates states = stream.states();
  EXPECT_EQ(states.dq.size(), 7U);
  EXPECT_EQ(states.tcp_pose, states.flange_pose) << "with the built-in tool the TCP is the flange";
  EXPECT_NEAR(states.tcp_pose[3] * states.tcp_pose[3] + states.tcp_pose[4] * states.tcp_pose[4] +
                  states.tcp_pose[5] * states.tcp_pose[5] + states.tcp_pose[6] * states.tcp_pose[6],
              1.0, 1e-6);
  EXPECT_EQ(states.ext_wrench_in_world, states.ext_wrench_in_tcp);
  ASSERT_TRUE(WaitUntil([&] { return stream.actions().q_d.size() == 7; }));

  sim::StatusWords status;
  status.secondary = 14;
  status.primary = -3;
  status.flags[5] = true;
  status.flags[7] = true;
  status.digital_inputs[17] = true;
  robot().SetStatusWords(status);
  ASSERT_TRUE(WaitUntil([&] { return stream.secondary_status() == 14; }));
  EXPECT_EQ(stream.primary_status(), -3);
  EXPECT_EQ(stream.status_flags(), 0x0100010000000000ULL);
  EXPECT_TRUE(stream.digital_inputs()[17]);
  const StatusWords words = stream.status_words();
  EXPECT_EQ(words.primary, -3);
  EXPECT_EQ(words.secondary, 14);
  EXPECT_EQ(words.flags, 0x0100010000000000ULL);
  robot().SetStatusWords({});
  ASSERT_TRUE(WaitUntil([&] { return stream.status_flags() == 0; }));
}

// Level 7 is outside the named levels, and id 0xFFFFFFFF reads back as -1. Only the warning is
// expected in the log. Both events are kept with timestamps taken no earlier than before, in the
// order they were published.
TEST_F(StreamsOverWire, EventsAreKeptWithTheirReceptionTimeAndLoggedByLevel) {
  zantic_qel_msgs::msg::EventLog unknown;
  unknown.level(7);
  unknown.id(0xFFFFFFFFU);
  unknown.description("Unlisted");
  zantic_qel_msgs::msg::EventLog warning;
  warning.level(2);
  warning.id(1234);
  warning.description("Joint 4 is warm");
  const test::NewLogLines unknown_lines("[Event Log] [-1] Unlisted");
  const test::NewLogLines warning_lines("[Event Log] [1234] Joint 4 is warm");

  const auto before = std::chrono::system_clock::now();
  ASSERT_TRUE(robot().PublishEvent(unknown));
  ASSERT_TRUE(robot().PublishEvent(warning));
  // Events are handled in order, so once the warning is logged the unknown
  // level has had its chance to be.
  ASSERT_TRUE(WaitUntil([&] { return warning_lines.count() == 1; }));
  EXPECT_EQ(unknown_lines.count(), 0U);
  const auto events = client().qel_log_event.events();
  ASSERT_GE(events.size(), 2U);
  const uvo::RobotEvent& first = events[events.size() - 2];
  const uvo::RobotEvent& second = events.back();
  EXPECT_EQ(static_cast<int>(first.level), 7);
  EXPECT_EQ(first.id, -1);
  EXPECT_GE(first.timestamp, before);
  EXPECT_EQ(second.level, uvo::EventLevel::WARNING);
  EXPECT_EQ(second.id, 1234);
  EXPECT_EQ(second.description, "Joint 4 is warm");
  EXPECT_GE(second.timestamp, first.timestamp);
}

// The mode starts at 1 and must follow each switch. After the busy flag is forced on,
// SetBusy(std::nullopt) lifts it, and switching back to mode 1 must leave busy false. The gripper
// width seen by the client must match the simulator's value once the device is enabled, and the
// received count must grow by two to show samples keep flowing.
TEST_F(StreamsOverWire, RealtimeStatesCarryModeBusyFlagAndGripper) {
  auto& states = client().rt_states_sub;
  ASSERT_TRUE(WaitUntil([&] { return states.mode() == 1; }));
  ASSERT_EQ(client().operations_rpc.RequestSwitchMode(7), kOk);
  EXPECT_TRUE(WaitUntil([&] { return states.mode() == 7; }));
  robot().SetBusy(true);
  EXPECT_TRUE(WaitUntil([&] { return states.busy(); }));
  robot().SetBusy(std::nullopt);
  ASSERT_EQ(client().operations_rpc.RequestSwitchMode(1), kOk);
  EXPECT_TRUE(WaitUntil([&] { return states.mode() == 1 && !states.busy(); }));

  ASSERT_EQ(client().operations_rpc.SendRequest(robot_command::kEnableDevice, sim::DeviceSet::kGripper, {1}, {}, {}),
            kOk);
  float width = 0.0F;
  robot().WithState([&](sim::SimState& state) { width = state.devices.gripper().width; });
  EXPECT_TRUE(WaitUntil([&] { return states.gripper_states().width == static_cast<double>(width); }));
  const std::uint64_t count = states.received_states_count.load();
  EXPECT_TRUE(WaitUntil([&] { return states.received_states_count.load() >= count + 2; }));
}

using MotionCommandsOverWire = OverWire;

// The warm-up mode differs from the modes 5, 9 and 11 used below, so warm-up commands can be
// filtered out.
constexpr std::int16_t kWarmUpMode = 2;

// The commands of `commands` other than the warm-up ones, which may still be
// on their way when the log is cleared and land after it.
template <class Commands>
std::vector<uvo_msgs::msg::MotionCommands> WithoutWarmUp(const Commands& commands) {
  // Copies in order every command whose mode is not the warm-up mode.
  std::vector<uvo_msgs::msg::MotionCommands> kept;
  std::copy_if(commands.begin(), commands.end(), std::back_inserter(kept),
               [](const uvo_msgs::msg::MotionCommands& command) { return command.mode() != kWarmUpMode; });
  return kept;
}

// Sends are repeated until one warm-up command is logged, because early commands may be lost
// before the reader matches. Two rounds show that ResetCommands restarts cmd_count at 1. With DoF
// set to 7, unset joint sequences arrive as seven zeros.
TEST_F(MotionCommandsOverWire, CountsRestartAfterAResetAndJointSequencesArePadded) {
  auto& pub = client().motion_commands_pub;
  auto& log = robot().log();
  pub.SetDoF(7);
  // The best-effort reader may match a moment after the client connected.
  ASSERT_TRUE(WaitUntil([&] {
    pub.SendJointCommands(kWarmUpMode, {});
    return log.motion_commands().size() > 0;
  }));

  uvo_msgs::msg::JointCmd positions;
  positions.positions({1, 2, 3, 4, 5, 6, 7});
  uvo_msgs::msg::CartesianCmd cartesian;
  cartesian.pose({0.4F, 0, 0.3F, 1, 0, 0, 0});
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    pub.ResetCommands();
    log.Clear();
    ASSERT_EQ(pub.SendJointCommands(5, positions), kOk);
    ASSERT_EQ(pub.SendCartesianCommands(9, cartesian), kOk);
    ASSERT_EQ(pub.SendMultiCartesianCommands(11, {cartesian, cartesian}, {{1, 2}, {3, 4}}), kOk);
    ASSERT_TRUE(log.WaitFor(
        [](const sim::Activity& activity) { return WithoutWarmUp(activity.motion_commands).size() >= 3; },
        std::chrono::milliseconds(3000)));
    const auto received = WithoutWarmUp(log.motion_commands());
    ASSERT_EQ(received.size(), 3U);
    const std::vector<float> zeros(7, 0.0F);
    for (std::size_t i = 0; i < received.size(); ++i) {
      EXPECT_EQ(received[i].cmd_count(), static_cast<std::int64_t>(i + 1));
      EXPECT_EQ(received[i].joint_cmd().torques(), zeros) << i;
      EXPECT_EQ(received[i].joint_cmd().max_acc(), zeros) << i;
    }
    EXPECT_EQ(received[0].mode(), 5);
    EXPECT_EQ(received[0].joint_cmd().positions(), positions.positions());
    EXPECT_TRUE(received[0].cart_cmds().empty());
    EXPECT_EQ(received[1].mode(), 9);
    EXPECT_EQ(received[1].joint_cmd().positions(), zeros);
    // A Cartesian command leaves the joint positions as padded zeros.
    EXPECT_EQ(received[1].cartesian_cmd(), cartesian);
    EXPECT_EQ(received[2].mode(), 11);
    // A multi-Cartesian command leaves cartesian_cmd at its default and fills cart_cmds and
    // joint_pos instead.
    EXPECT_EQ(received[2].cartesian_cmd(), uvo_msgs::msg::CartesianCmd{});
    EXPECT_EQ(received[2].cart_cmds().size(), 2U);
    EXPECT_EQ(received[2].joint_pos(), (std::vector<std::vector<float>>{{1, 2}, {3, 4}}));
  }
}

}  // namespace
}  // namespace zantic::uvo_impl
