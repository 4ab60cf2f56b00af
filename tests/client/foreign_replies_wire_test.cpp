// Replies that echo another command number than the request's answer some
// other call: against the simulated robot, they are ignored while the call
// waits, and a call that gets only such replies ends as one without reply.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/robot_service_commands.hpp"
#include "sim_rig.hpp"

namespace zantic::uvo_impl {
namespace {

// A bound on the joint count that no reply of these tests reaches.
constexpr std::size_t kAnyJointCount = 64;

using namespace std::chrono_literals;
using sim::Service;

const RpcResult kNoReply{false, "Failed to send remote call or server reply timeout"};

using ForeignRepliesOverWire = test::SimRigSuite<>;

TEST_F(ForeignRepliesOverWire, AWrongEchoIsNoAnswerAndTheCallEndsAfterItsAttempts) {
  const struct {
    const char* name;
    Service service;
    std::uint16_t cmd;
    std::function<RpcResult(UVOClient&)> call;
    RpcResult expected;
    std::size_t requests;
  } cases[] = {
      {"robot-service command", Service::kUvo, robot_command::kClearFault,
       [](UVOClient& c) { return c.operations_rpc.SendRequest(robot_command::kClearFault, "", {}, {}, {}); },
       kNoReply, 3},
      {"robot-service query", Service::kUvo, robot_command::kToolList,
       [](UVOClient& c) {
         std::vector<std::string> tools;
         return c.operations_rpc.RequestStringList(robot_command::kToolList, tools);
       },
       kNoReply, 3},
      {"data-service query", Service::kQel, data_command::kPrimitiveStates,
       [](UVOClient& c) {
         std::vector<std::string> states;
         return c.qel_data_rpc.RequestPrimitiveStates(states);
       },
       kNoReply, 1},
      {"data-service version", Service::kQel, data_command::kServerVersion,
       [](UVOClient& c) {
         std::string version;
         return c.qel_data_rpc.RequestServerVersion(version);
       },
       RpcResult{false, "Failed to request QEL server version"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    robot().faults(c.service).SetWrongEcho(c.cmd, true);
    const std::size_t before = Requests(c.service, c.cmd);
    // Each attempt waits its 2 s for a reply of its own; the bound is three
    // times that, so that a time-out many times too long fails the row.
    const auto attempts_wait = std::chrono::seconds(2 * c.requests);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(CallWithin(3 * attempts_wait, c.service, c.cmd, [&] { return c.call(client()); }), c.expected);
    EXPECT_GE(std::chrono::steady_clock::now() - start, attempts_wait);
    EXPECT_EQ(Requests(c.service, c.cmd), before + c.requests);
    robot().faults(c.service).SetWrongEcho(c.cmd, false);
  }
}

TEST_F(ForeignRepliesOverWire, ALateReplyToARetriedRequestDoesNotEndTheNextCall) {
  // The version request's first attempt is answered 2.5 s late, during its
  // second attempt; the answer to the second arrives during the next call.
  robot().faults(Service::kUvo).SetDelay(robot_command::kServerVersion, 2500ms);
  robot().faults(Service::kUvo).SetDelay(robot_command::kRobotInfo, 2500ms);
  std::string version;
  ASSERT_EQ(client().operations_rpc.SyncServerVersion(version), RpcResult(true, ""));
  EXPECT_EQ(version, robot().options().uvo_version);
  uvo::RobotInfo info;
  std::optional<std::string> refused_counts;
  EXPECT_EQ(client().operations_rpc.RequestRobotInfo(info, kAnyJointCount, refused_counts), RpcResult(true, ""));
  EXPECT_EQ(info.DoF, 7U);
}

}  // namespace
}  // namespace zantic::uvo_impl
