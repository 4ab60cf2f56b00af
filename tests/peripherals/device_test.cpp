// Device against the simulated robot, whose devices are a gripper
// ("SimGripper"), a sensor whose parameters show every kind of value
// ("SimSensor") and an unconnected device with a parameter of two integers
// ("SimLegacyIo").
#include "zantic/uvo/device.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "client/robot_service_commands.hpp"
#include "message_of.hpp"
#include "sim_robot_suite.hpp"

namespace zantic::uvo {
namespace {

namespace robot_command = uvo_impl::robot_command;
using namespace std::string_literals;
using test::MessageOf;

// Adds nothing to SimRobotSuite; each test uses the suite's simulated robot and its request
// counters.
class DeviceAgainstSim : public test::SimRobotSuite {};

TEST_F(DeviceAgainstSim, ConstructionFetchesTheListOnceAndNamesAreCheckedAgainstIt) {
  const std::uint64_t before = TotalRequests();
  Device device(*robot_);
  // Construction costs exactly one request, the device list, and the later name checks read from
  // that list instead of asking the robot.
  EXPECT_EQ(TotalRequests(), before + 1);
  EXPECT_EQ(LastRequest(robot_command::kDeviceList).cmd_id, robot_command::kDeviceList);
  EXPECT_EQ(device.list(), (std::vector<std::string>{"SimGripper", "SimSensor", "SimLegacyIo"}));
  EXPECT_TRUE(device.exist("SimSensor"));
  // The check is an exact match against the list: a different case, a trailing space, a prefix and
  // an empty name all miss.
  for (const std::string name : {"simsensor", "SimSensor ", "Sim", ""}) {
    EXPECT_FALSE(device.exist(name)) << name;
  }

  const std::string unknown = "SimCamera";
  const std::string tail = "] The specified device [" + unknown + "] does not exist";
  const std::vector<std::pair<std::string, std::function<void()>>> operations{
      {"enabled", [&] { (void)device.enabled(unknown); }},
      {"connected", [&] { (void)device.connected(unknown); }},
      {"Enable", [&] { device.Enable(unknown); }},
      {"Disable", [&] { device.Disable(unknown); }},
      {"params", [&] { (void)device.params(unknown); }},
      {"Command", [&] { device.Command(unknown, {{"isInit", true}}); }},
  };
  // Counting starts after construction, so only the refused calls are measured, and none of them
  // may send a request.
  const std::uint64_t after_construction = TotalRequests();
  for (const auto& [operation, call] : operations) {
    EXPECT_EQ(MessageOf<std::invalid_argument>(call), "[zantic::uvo::Device::" + operation + tail);
  }
  EXPECT_EQ(TotalRequests(), after_construction) << "nothing is sent for an unknown name";
}

// A name cut at its zero byte on the wire would reach another device, a key
// another parameter.
TEST_F(DeviceAgainstSim, ANameOrKeyWithAZeroByteIsRefusedUnsent) {
  Device device(*robot_);
  // The s suffix keeps the whole literal, zero byte included; a plain literal would stop at the
  // zero and give a valid name.
  const std::string name = "SimSensor\0x"s;
  // The last row passes a valid device but a command key holding a zero byte, so the refusal names
  // the commands parameter instead of name.
  const std::vector<std::tuple<std::string, std::string, std::function<void()>>> operations{
      {"enabled", "name", [&] { (void)device.enabled(name); }},
      {"connected", "name", [&] { (void)device.connected(name); }},
      {"Enable", "name", [&] { device.Enable(name); }},
      {"Disable", "name", [&] { device.Disable(name); }},
      {"params", "name", [&] { (void)device.params(name); }},
      {"Command", "name", [&] { device.Command(name, {{"isInit", true}}); }},
      {"Command", "commands", [&] { device.Command("SimGripper", {{"isInit", true}, {"targetWidth\0x"s, 0.05}}); }},
  };
  const std::uint64_t before = TotalRequests();
  for (const auto& [operation, parameter, call] : operations) {
    EXPECT_EQ(MessageOf<std::invalid_argument>(call),
              "[zantic::uvo::Device::" + operation + "] Input parameter [" + parameter + "] contains a zero byte");
  }
  EXPECT_EQ(TotalRequests(), before);
}

// 1e300 would reach the device as an infinite 32-bit real.
TEST_F(DeviceAgainstSim, ACommandValueThatIsNoFinite32BitRealIsRefusedUnsent) {
  Device device(*robot_);
  const std::uint64_t before = TotalRequests();
  // 1e300 overflows a 32-bit float, and infinity and NaN are not finite, so all three are refused
  // before any request.
  for (const double value :
       {1e300, -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(MessageOf<std::invalid_argument>([&] {
                device.Command("SimGripper", {{"isInit", true}, {"targetWidth", value}});
              }),
              "[zantic::uvo::Device::Command] Input parameter [commands] contains value outside the valid range")
        << value;
  }
  EXPECT_EQ(TotalRequests(), before);
}

TEST_F(DeviceAgainstSim, EnableDisableAndStatus) {
  Device device(*robot_);
  // The simulated robot starts with the sensor disabled but connected, and with SimLegacyIo not
  // connected.
  EXPECT_FALSE(device.enabled("SimSensor"));
  EXPECT_TRUE(device.connected("SimSensor"));
  EXPECT_FALSE(device.connected("SimLegacyIo"));

  device.Enable("SimSensor");
  const sim::RequestRecord enable = LastRequest(robot_command::kEnableDevice);
  EXPECT_EQ(enable.text, "SimSensor");
  // Enable travels as the device name in the text and 1 as the only integer; Disable sends the
  // same command with 0.
  EXPECT_EQ(enable.ints, (std::vector<std::int32_t>{1}));
  EXPECT_TRUE(enable.floats.empty() && enable.strings.empty());
  EXPECT_TRUE(device.enabled("SimSensor"));
  // Reading enabled asks for the device status with the name as the only string.
  EXPECT_EQ(LastRequest(robot_command::kDeviceStatus).strings, (std::vector<std::string>{"SimSensor"}));

  device.Disable("SimSensor");
  EXPECT_EQ(LastRequest(robot_command::kEnableDevice).ints, (std::vector<std::int32_t>{0}));
  EXPECT_FALSE(device.enabled("SimSensor"));
}

TEST_F(DeviceAgainstSim, AStatusReplyOfFewerThanTwoIntegersIsNoReply) {
  Device device(*robot_);
  // Both malformed replies hold fewer than two integers, and enabled and connected each report no
  // reply.
  for (const auto malformed : {sim::MalformedReply::kMissingLastEntry, sim::MalformedReply::kEmptyLists}) {
    faults().SetMalformed(robot_command::kDeviceStatus, malformed);
    EXPECT_EQ(MessageOf<std::runtime_error>([&] { (void)device.enabled("SimSensor"); }),
              "[zantic::uvo::Device::enabled] No reply from the robot");
    EXPECT_EQ(MessageOf<std::runtime_error>([&] { (void)device.connected("SimSensor"); }),
              "[zantic::uvo::Device::connected] No reply from the robot");
  }
}

TEST_F(DeviceAgainstSim, ParametersOfEveryKindReadBack) {
  Device device(*robot_);
  const std::map<std::string, DeviceParamData> expected{
      {"channels", 6},
      {"rate", 500.0},
      {"offsets", std::vector<double>{0.5, -0.25, 0.125}},
      {"label", std::string("wrist sensor")},
      {"frames", std::vector<std::string>{"TCP", "WORLD"}},
  };
  // The sensor also has an empty parameter and one of an unsupported kind, and neither shows up in
  // the result.
  EXPECT_EQ(device.params("SimSensor"), expected) << "an empty parameter and an unsupported one are left out";
  EXPECT_EQ(LastRequest(robot_command::kDeviceParamNames).strings, (std::vector<std::string>{"SimSensor"}));

  const auto gripper = device.params("SimGripper");
  ASSERT_TRUE(gripper.contains("maxWidth"));
  // The gripper's width is kept as a float, so the expected value is 0.1F widened, which differs
  // from the double 0.1.
  EXPECT_DOUBLE_EQ(std::get<double>(gripper.at("maxWidth")), static_cast<double>(0.1F)) << "the float widened";
}

TEST_F(DeviceAgainstSim, FailedRequestsRaiseTheOperationsErrors) {
  Device device(*robot_);
  // No fault is injected here: params of the unconnected SimLegacyIo fails on its own.
  EXPECT_EQ(MessageOf<std::runtime_error>([&] { (void)device.params("SimLegacyIo"); }),
            "[zantic::uvo::Device::params] Failed to deliver the request");
  faults().SetFailure(robot_command::kDeviceParamNames, true);
  EXPECT_EQ(MessageOf<std::runtime_error>([&] { (void)device.params("SimSensor"); }),
            "[zantic::uvo::Device::params] Failed to deliver the request");
  // One failure flag on the enable command makes both Enable and Disable fail, since Disable sends
  // that same command with 0.
  faults().SetFailure(robot_command::kEnableDevice, true);
  EXPECT_EQ(MessageOf<std::runtime_error>([&] { device.Enable("SimSensor"); }),
            "[zantic::uvo::Device::Enable] Failed to deliver the request");
  EXPECT_EQ(MessageOf<std::runtime_error>([&] { device.Disable("SimSensor"); }),
            "[zantic::uvo::Device::Disable] Failed to deliver the request");
  // The simulated robot refuses commands to a disabled device.
  EXPECT_EQ(MessageOf<std::runtime_error>([&] { device.Command("SimSensor", {}); }),
            "[zantic::uvo::Device::Command] Failed to deliver the request");
  // With the list request failing, construction itself throws, so no Device exists without its
  // list.
  faults().SetFailure(robot_command::kDeviceList, true);
  EXPECT_EQ(MessageOf<std::runtime_error>([&] { Device refused(*robot_); }),
            "[zantic::uvo::Device] Failed to initialize device list");
}

TEST_F(DeviceAgainstSim, ACommandTravelsInKeyOrderWithItsKinds) {
  Device device(*robot_);
  device.Enable("SimSensor");
  device.Command("SimSensor", {{"rate", 0.1}, {"channels", 3}, {"active", true}});
  const sim::RequestRecord command = LastRequest(robot_command::kDeviceCommand);
  EXPECT_EQ(command.text, "SimSensor");
  // Keys go out sorted as active, channels, rate, each with its kind. True sits in ints as 1 and
  // 0.1 sits in floats, with zeros in the other list.
  EXPECT_EQ(command.strings, (std::vector<std::string>{"active<bool>", "channels<int>", "rate<double>"}));
  EXPECT_EQ(command.ints, (std::vector<std::int32_t>{1, 3, 0}));
  EXPECT_EQ(command.floats, (std::vector<float>{0.0F, 0.0F, 0.1F}));
  // An empty refusal means the simulated robot took the command.
  EXPECT_TRUE(command.refusal.empty()) << command.refusal;

  device.Command("SimSensor", {});
  const sim::RequestRecord empty = LastRequest(robot_command::kDeviceCommand);
  EXPECT_TRUE(empty.ints.empty() && empty.floats.empty() && empty.strings.empty());
  // The sensor is disabled again, the state EnableDisableAndStatus expects to find at its start.
  device.Disable("SimSensor");
}

TEST_F(DeviceAgainstSim, ADeviceKeepsWorkingAfterItsRobotIsGone) {
  std::unique_ptr<Device> device;
  {
    // This Robot belongs to the test and is destroyed at the end of the block, before the Device
    // is first used.
    const Robot own(sim_->options().serial_number, test::kLoopback, false);
    device = std::make_unique<Device>(own);
  }
  EXPECT_EQ(device->list().size(), 3U);
  device->Enable("SimLegacyIo");
  EXPECT_TRUE(device->enabled("SimLegacyIo"));
  device->Disable("SimLegacyIo");
  EXPECT_FALSE(device->enabled("SimLegacyIo"));
}

}  // namespace
}  // namespace zantic::uvo
