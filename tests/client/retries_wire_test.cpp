#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "client/robot_service_commands.hpp"
#include "sim_rig.hpp"

namespace zantic::uvo_impl {
namespace {

using sim::Service;

const RpcResult kNoReply{false, "Failed to send remote call or server reply timeout"};

// How long `call` takes.
template <class Call>
std::chrono::steady_clock::duration DurationOf(Call&& call) {
  const auto start = std::chrono::steady_clock::now();
  call();
  return std::chrono::steady_clock::now() - start;
}

using RetriesOverWire = test::SimRigSuite<>;

TEST_F(RetriesOverWire, ARobotServiceCallWithoutReplyMakesExactlyThreeRequests) {
  robot().faults(Service::kUvo).DropNext(robot_command::kEnable, 3);
  const std::size_t before = Requests(Service::kUvo, robot_command::kEnable);
  const auto taken = DurationOf(
      [] { EXPECT_EQ(client().operations_rpc.SendRequest(robot_command::kEnable, "", {}, {}, {}), kNoReply); });
  EXPECT_EQ(Requests(Service::kUvo, robot_command::kEnable), before + 3);
  EXPECT_GE(taken, std::chrono::seconds(6)) << "three waits of 2 s";
}

TEST_F(RetriesOverWire, ATypedRequestIsAnsweredOnItsSecondAttempt) {
  robot().faults(Service::kUvo).DropNext(robot_command::kDeviceList, 1);
  const std::size_t before = Requests(Service::kUvo, robot_command::kDeviceList);
  std::vector<std::string> devices;
  EXPECT_EQ(client().operations_rpc.RequestStringList(robot_command::kDeviceList, devices), RpcResult(true, ""));
  EXPECT_FALSE(devices.empty());
  EXPECT_EQ(Requests(Service::kUvo, robot_command::kDeviceList), before + 2);
}

TEST_F(RetriesOverWire, ADataServiceCallWithoutReplyMakesOneRequest) {
  robot().faults(Service::kQel).DropNext(data_command::kPrimitiveStates, 1);
  const std::size_t before = Requests(Service::kQel, data_command::kPrimitiveStates);
  std::vector<std::string> states;
  const auto taken = DurationOf([&] { EXPECT_EQ(client().qel_data_rpc.RequestPrimitiveStates(states), kNoReply); });
  EXPECT_EQ(Requests(Service::kQel, data_command::kPrimitiveStates), before + 1);
  EXPECT_GE(taken, std::chrono::seconds(2)) << "one wait of 2 s";
  EXPECT_EQ(client().qel_data_rpc.RequestPrimitiveStates(states), RpcResult(true, ""));
}

}  // namespace
}  // namespace zantic::uvo_impl
