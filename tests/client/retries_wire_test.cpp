#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/robot_service_commands.hpp"
#include "sim_rig.hpp"

namespace zantic::uvo_impl {
namespace {

using sim::Service;
using test::SimRig;

const RpcResult kNoReply{false, "Failed to send remote call or server reply timeout"};

class RetriesOverWire : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { rig_ = std::make_unique<SimRig>(); }
  static void TearDownTestSuite() { rig_.reset(); }
  void TearDown() override {
    robot().faults(Service::kUvo).Clear();
    robot().faults(Service::kQel).Clear();
  }

  static sim::SimulatedRobot& robot() { return rig_->robot; }
  static UVOClient& client() { return *rig_->client; }
  static std::size_t Requests(Service service, std::uint16_t cmd) {
    return robot().log().CountRequests(service, cmd);
  }

  static std::unique_ptr<SimRig> rig_;
};

std::unique_ptr<SimRig> RetriesOverWire::rig_;

TEST_F(RetriesOverWire, ARobotServiceCallWithoutReplyMakesExactlyThreeRequests) {
  robot().faults(Service::kUvo).DropNext(robot_command::kEnable, 3);
  const std::size_t before = Requests(Service::kUvo, robot_command::kEnable);
  EXPECT_EQ(client().operations_rpc.SendRequest(robot_command::kEnable, "", {}, {}, {}), kNoReply);
  EXPECT_EQ(Requests(Service::kUvo, robot_command::kEnable), before + 3);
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
  EXPECT_EQ(client().qel_data_rpc.RequestPrimitiveStates(states), kNoReply);
  EXPECT_EQ(Requests(Service::kQel, data_command::kPrimitiveStates), before + 1);
  EXPECT_EQ(client().qel_data_rpc.RequestPrimitiveStates(states), RpcResult(true, ""));
}

}  // namespace
}  // namespace zantic::uvo_impl
