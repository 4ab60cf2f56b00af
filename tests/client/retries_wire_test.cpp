/*
 * Runs client calls against the simulated robot and has it drop a set number of requests, then
 * counts the requests it logged to pin down retry behaviour. A robot-service (kUvo) call that gets
 * no reply is sent three times, each attempt waiting 2 s, and gives up with kNoReply. A
 * data-service (kQel) call is sent once. The elapsed time gives a lower bound that proves the
 * waits really happened.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "client/robot_service_commands.hpp"
#include "sim_rig.hpp"

namespace zantic::uvo_impl {
namespace {

using namespace std::chrono_literals;
using sim::Service;
using std::chrono::steady_clock;

// This is the result a call returns once every one of its attempts went unanswered.
const RpcResult kNoReply{false, "Failed to send remote call or server reply timeout"};

// Every call below runs with an upper bound three times its documented wait
// (each attempt 2 s), so that a reply time-out many times too long
// fails its test within seconds; the lower bounds are measured from before
// the call began.
using RetriesOverWire = test::SimRigSuite<>;

TEST_F(RetriesOverWire, ARobotServiceCallWithoutReplyMakesExactlyThreeRequests) {
  // Dropping three requests swallows every attempt, so no reply ever arrives.
  robot().faults(Service::kUvo).DropNext(robot_command::kEnable, 3);
  const std::size_t before = Requests(Service::kUvo, robot_command::kEnable);
  const auto start = steady_clock::now();
  // 18 s is three times the 6 s that three 2 s attempts can take.
  EXPECT_EQ(CallWithin(18s, Service::kUvo, robot_command::kEnable,
                       [] { return client().operations_rpc.SendRequest(robot_command::kEnable, "", {}, {}, {}); }),
            kNoReply);
  EXPECT_GE(steady_clock::now() - start, 6s) << "three waits of 2 s";
  EXPECT_EQ(Requests(Service::kUvo, robot_command::kEnable), before + 3);
}

TEST_F(RetriesOverWire, ATypedRequestIsAnsweredOnItsSecondAttempt) {
  // Only the first request is dropped, so the second attempt is answered and the count rises by 2.
  robot().faults(Service::kUvo).DropNext(robot_command::kDeviceList, 1);
  const std::size_t before = Requests(Service::kUvo, robot_command::kDeviceList);
  const auto start = steady_clock::now();
  std::vector<std::string> devices;
  EXPECT_EQ(CallWithin(6s, Service::kUvo, robot_command::kDeviceList,
                       [&] { return client().operations_rpc.RequestStringList(robot_command::kDeviceList, devices); }),
            RpcResult(true, ""));
  EXPECT_GE(steady_clock::now() - start, 2s) << "the first attempt waited its 2 s";
  EXPECT_FALSE(devices.empty());
  EXPECT_EQ(Requests(Service::kUvo, robot_command::kDeviceList), before + 2);
}

TEST_F(RetriesOverWire, ADataServiceCallWithoutReplyMakesOneRequest) {
  // One drop is enough to fail a data-service call, because that call makes no second attempt.
  robot().faults(Service::kQel).DropNext(data_command::kPrimitiveStates, 1);
  const std::size_t before = Requests(Service::kQel, data_command::kPrimitiveStates);
  const auto start = steady_clock::now();
  std::vector<std::string> states;
  EXPECT_EQ(CallWithin(6s, Service::kQel, data_command::kPrimitiveStates,
                       [&] { return client().qel_data_rpc.RequestPrimitiveStates(states); }),
            kNoReply);
  EXPECT_GE(steady_clock::now() - start, 2s) << "one wait of 2 s";
  EXPECT_EQ(Requests(Service::kQel, data_command::kPrimitiveStates), before + 1);
  // With its single drop used up, the same call now succeeds. This shows the earlier failure came
  // from that one drop and not from the service.
  EXPECT_EQ(CallWithin(6s, Service::kQel, data_command::kPrimitiveStates,
                       [&] { return client().qel_data_rpc.RequestPrimitiveStates(states); }),
            RpcResult(true, ""));
}

}  // namespace
}  // namespace zantic::uvo_impl
