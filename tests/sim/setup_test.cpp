// Construction-time choices of the simulated robot: options, command line,
// topic names, arm description, and the activity log.
#include <gtest/gtest.h>

#include <thread>

#include "zantic/sim/activity_log.hpp"
#include "zantic/sim/arm_description.hpp"
#include "zantic/sim/command_line.hpp"
#include "zantic/sim/task_runner.hpp"
#include "zantic/sim/topic_names.hpp"

namespace zantic::sim {
namespace {

using namespace std::chrono_literals;

// ForSerial turns "Varno4-A-B-1" into "Varno4_A_B_1" and places it under one of two service
// prefixes; the request and reply topics append "_request" and "_reply" to the converted serial
// instead of adding a path segment.
TEST(SimTopicNamesTest, EveryDashOfTheSerialNumberBecomesAnUnderscore) {
  const TopicNames names = TopicNames::ForSerial("Varno4-A-B-1");
  EXPECT_EQ(names.heartbeat, "rt/zantic_uvo/heartbeat/Varno4_A_B_1");
  EXPECT_EQ(names.realtime_states, "rt/zantic_uvo/rt_states/Varno4_A_B_1");
  EXPECT_EQ(names.motion_commands, "rt/zantic_uvo/motion_commands/Varno4_A_B_1");
  EXPECT_EQ(names.uvo_request, "rt/zantic_uvo/RPC/Varno4_A_B_1_request");
  EXPECT_EQ(names.uvo_reply, "rt/zantic_uvo/RPC/Varno4_A_B_1_reply");
  EXPECT_EQ(names.basic_stream_data, "rt/zantic_qel/basic_stream_data/Varno4_A_B_1");
  EXPECT_EQ(names.extra_stream_data, "rt/zantic_qel/extra_stream_data/Varno4_A_B_1");
  EXPECT_EQ(names.robot_log, "rt/zantic_qel/robot_log/Varno4_A_B_1");
  EXPECT_EQ(names.qel_request, "rt/zantic_qel/non_stream_rpc/Varno4_A_B_1_request");
  EXPECT_EQ(names.qel_reply, "rt/zantic_qel/non_stream_rpc/Varno4_A_B_1_reply");
}

// CompleteOptions sizes every empty limit list to arm_joints and keeps lists that already have
// that size, zero entries included; a list of any other size, zero joints or an empty serial
// number is refused.
TEST(SimOptionsTest, EmptyLimitsGetDefaultsAndWrongSizesAreRefused) {
  SimOptions options;
  options.arm_joints = 3;
  options.tau_max = {1.0, 0.0, 2.0};
  // With arm_joints 3 and q_max left empty, q_max becomes three copies of
  // kDefaultJointPositionLimit, while tau_max {1.0, 0.0, 2.0} comes back unchanged.
  const SimOptions completed = CompleteOptions(options);
  EXPECT_EQ(completed.q_max, std::vector<double>(3, kDefaultJointPositionLimit));
  EXPECT_EQ(completed.tau_max, (std::vector<double>{1.0, 0.0, 2.0}));

  // A one-entry dq_max against three joints is refused even though tau_max is still valid.
  options.dq_max = {1.0};
  EXPECT_THROW(CompleteOptions(options), std::invalid_argument);
  // Each refusal case starts again from default options so that only one field is wrong at a time.
  options = SimOptions{};
  options.arm_joints = 0;
  EXPECT_THROW(CompleteOptions(options), std::invalid_argument);
  options = SimOptions{};
  options.serial_number = "";
  EXPECT_THROW(CompleteOptions(options), std::invalid_argument);
}

// One flag per field: --not-enabled clears start_enabled, --ignore-motion clears
// follow_motion_commands, and --interface replaces the loopback default rather than adding to it,
// leaving a single entry.
TEST(SimCommandLineTest, OptionsSetTheRobot) {
  const CommandLine parsed =
      ParseCommandLine({"--serial", "Dawnreach-7", "--dof", "3", "--uvo-version", "v1.9.3", "--qel-version", "x:v1.4.1",
                        "--q-max", "1,0,2.5", "--not-enabled", "--greet-clients", "--ignore-motion", "--rt-period-ms",
                        "5", "--interface", "127.0.0.2", "--run-for-s", "3"});
  EXPECT_FALSE(parsed.help);
  EXPECT_EQ(parsed.options.serial_number, "Dawnreach-7");
  EXPECT_EQ(parsed.options.arm_joints, 3);
  EXPECT_EQ(parsed.options.uvo_version, "v1.9.3");
  EXPECT_EQ(parsed.options.qel_version, "x:v1.4.1");
  // The comma-separated "1,0,2.5" becomes one limit per joint, and a zero limit is accepted.
  EXPECT_EQ(parsed.options.q_max, (std::vector<double>{1.0, 0.0, 2.5}));
  EXPECT_FALSE(parsed.options.start_enabled);
  EXPECT_TRUE(parsed.options.greet_clients);
  EXPECT_FALSE(parsed.options.follow_motion_commands);
  // --rt-period-ms takes a bare number of milliseconds, so "5" gives 5ms.
  EXPECT_EQ(parsed.options.realtime_states_period, 5ms);
  EXPECT_EQ(parsed.options.interface_whitelist, std::vector<std::string>{"127.0.0.2"});
  EXPECT_EQ(parsed.run_for, std::chrono::seconds(3));
}

TEST(SimCommandLineTest, DefaultsStayOnLoopbackAndBadArgumentsAreNamed) {
  EXPECT_EQ(ParseCommandLine({}).options.interface_whitelist, std::vector<std::string>{"127.0.0.1"});
  EXPECT_FALSE(ParseCommandLine({}).options.greet_clients);
  EXPECT_TRUE(ParseCommandLine({}).options.follow_motion_commands);
  EXPECT_TRUE(ParseCommandLine({"--help"}).help);
  // UsageText takes the data directory and must mention each of these options.
  for (const char* option : {"--serial", "--greet-clients", "--ignore-motion"}) {
    EXPECT_NE(UsageText(SimOptions{}.data_dir).find(option), std::string::npos) << option;
  }
  // Each bad case pairs the arguments with the text its error must contain: the unknown option, an
  // option lacking its value, or the bad value itself; for the malformed list "1,,2" it is the
  // option name.
  const struct {
    std::vector<std::string> arguments;
    const char* named;
  } bad[] = {
      {{"--bogus"}, "--bogus"},
      {{"--dof"}, "--dof"},
      {{"--dof", "seven"}, "seven"},
      {{"--q-max", "1,,2"}, "--q-max"},
      {{"--rt-period-ms", "5ms"}, "5ms"},
  };
  for (const auto& c : bad) {
    try {
      ParseCommandLine(c.arguments);
      // Reached only when no exception is thrown; the failure names the case.
      ADD_FAILURE() << c.named;
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << error.what();
    }
  }
}

TEST(SimArmDescriptionTest, DescriptionIsServedUnderTheSerialNumberWithItsMeshes) {
  FileStore store;
  LoadArmDescription(SimOptions{}.data_dir, "Varno4-77", store);
  const auto* description = store.Find("Varno4-77.urdf");
  ASSERT_NE(description, nullptr);
  const std::string text(description->begin(), description->end());
  for (int link = 0; link <= 8; ++link) {
    const std::string mesh = "generic_arm7/meshes/link" + std::to_string(link) + ".stl";
    EXPECT_NE(text.find("package://" + mesh), std::string::npos) << mesh;
    const auto* bytes = store.Find(mesh);
    ASSERT_NE(bytes, nullptr) << mesh;
    // Every mesh begins with "solid", the opening keyword of an ASCII STL file.
    EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 5), "solid") << mesh;
  }
  // A data directory that does not exist raises runtime_error.
  EXPECT_THROW(LoadArmDescription("/nonexistent", "Varno4-77", store), std::runtime_error);
}

// The plan starts at t0, pauses at 400 ms and resumes at 2400 ms; it is still busy at 2900 ms and
// done at 3100 ms, which fits a 1000 ms plan lengthened by its 2000 ms pause.
TEST(SimTaskRunnerTest, PausesStretchAPlanAndBreakpointsHoldIt) {
  TaskRunner tasks(1000ms, 200ms);
  const auto t0 = TaskRunner::Clock::now();
  ASSERT_TRUE(tasks.StartPlan("PLAN-Inspect", t0));
  ASSERT_TRUE(tasks.Pause(true, t0 + 400ms));
  ASSERT_TRUE(tasks.Pause(false, t0 + 2400ms));
  EXPECT_TRUE(tasks.busy(t0 + 2900ms));
  EXPECT_FALSE(tasks.busy(t0 + 3100ms));
  // Pause returns false once no plan is running.
  EXPECT_FALSE(tasks.Pause(true, t0 + 3100ms)) << "nothing left to pause";

  // In breakpoint mode a plan started at 4 s is still busy two seconds later, and field 7 of
  // PlanInfo reads "1" while it is held there.
  tasks.SetBreakpointMode(true);
  ASSERT_TRUE(tasks.StartPlan("PLAN-Inspect", t0 + 4s));
  EXPECT_EQ(tasks.PlanInfo(t0 + 6s, 100)[7], "1");
  EXPECT_TRUE(tasks.busy(t0 + 6s));
  // StepBreakpoint releases the held plan once; a second step finds nothing held and returns
  // false, and field 7 then reads "0".
  ASSERT_TRUE(tasks.StepBreakpoint());
  EXPECT_FALSE(tasks.StepBreakpoint());
  EXPECT_EQ(tasks.PlanInfo(t0 + 4500ms, 100)[7], "0");
}

// The log keeps two requests but counts every one: after commands 1, 2 and 3 the total is 3, only
// 2 and 3 remain, and the oldest kept comes first.
TEST(SimActivityLogTest, KeepsTheNewestEntriesAndCountsThemAll) {
  ActivityLog log(2);
  for (std::uint16_t cmd = 1; cmd <= 3; ++cmd) {
    RequestRecord request;
    request.cmd_id = cmd;
    log.AddRequest(request);
  }
  const Activity activity = log.Snapshot();
  EXPECT_EQ(activity.total_requests, 3U);
  ASSERT_EQ(activity.requests.size(), 2U);
  EXPECT_EQ(activity.requests.front().cmd_id, 2);
  // A default RequestRecord is counted under Service::kUvo and not under Service::kQel.
  EXPECT_EQ(log.CountRequests(Service::kUvo, 3), 1U);
  EXPECT_EQ(log.CountRequests(Service::kQel, 3), 0U);
  // Clear resets the totals as well as the kept entries.
  log.Clear();
  EXPECT_EQ(log.Snapshot().total_requests, 0U);
}

// WaitFor tests the predicate against the log's Activity and returns true as soon as it holds, or
// false when the timeout passes first.
TEST(SimActivityLogTest, WaitForWakesWhenAnotherThreadAddsWhatIsAwaited) {
  ActivityLog log(100);
  std::thread beats([&log] {
    for (int i = 0; i < 3; ++i) {
      // Only the third heartbeat carries the flag, so exactly one flagged heartbeat is expected.
      log.AddHeartbeat(std::chrono::system_clock::now(), i == 2);
    }
  });
  EXPECT_TRUE(log.WaitFor([](const Activity& a) { return a.total_heartbeats == 3; }, 10s));
  // Joining before the snapshot makes sure all three heartbeats have been added.
  beats.join();
  EXPECT_EQ(log.Snapshot().heartbeats_with_flag_set, 1U);
  // No fourth heartbeat ever comes, so this wait ends in a timeout and returns false.
  EXPECT_FALSE(log.WaitFor([](const Activity& a) { return a.total_heartbeats > 3; }, 1ms));
}

}  // namespace
}  // namespace zantic::sim
