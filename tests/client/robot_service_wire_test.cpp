/*
 * Drives OperationsRPC calls against the simulated robot and checks both the result and what the
 * simulator logged of each request. It covers generic sends, robot information, mode switching,
 * tools, work coordinates, PTP settings, reachability, devices, file transfer and name lists.
 * Within a test, calls build on the robot state left by earlier calls: a tool added is then
 * listed, read, switched and removed. Fault settings make replies spoiled, and each spoiled reply
 * must end its call after one request, leaving the output as it was.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/crc32.hpp"
#include "client/robot_service_commands.hpp"
#include "faulted_calls.hpp"
#include "sim_rig.hpp"

namespace zantic::uvo_impl {
namespace {

// A bound on the joint count that no reply of these tests reaches.
constexpr std::size_t kAnyJointCount = 64;

using sim::MalformedReply;
using sim::Service;

// This is the result every accepted call returns.
const RpcResult kOk{true, ""};
// A reply carrying the failure flag yields this result.
const RpcResult kRemoteFailure{false, "Remote procedure failed"};

// The helpers fix the service to kUvo, so each test names only command numbers.
class RobotServiceOverWire : public test::SimRigSuite<> {
 protected:
  static OperationsRPC& rpc() { return client().operations_rpc; }
  static std::size_t Requests(std::uint16_t cmd) { return SimRigSuite::Requests(Service::kUvo, cmd); }
  // back() requires at least one logged request of that command, so call this only after sending
  // it.
  static sim::RequestRecord LastRequest(std::uint16_t cmd) {
    return robot().log().Requests(Service::kUvo, cmd).back();
  }
};

TEST_F(RobotServiceOverWire, TheGenericCallCarriesItsArgumentsAndCutsItsText) {
  ASSERT_EQ(rpc().SendRequest(robot_command::kSetForceControlFrame, "", {}, {0.1F, 0, 0, 1, 0, 0, 0}, {"TCP"}), kOk);
  const auto frame = LastRequest(robot_command::kSetForceControlFrame);
  EXPECT_EQ(frame.strings, std::vector<std::string>{"TCP"});
  EXPECT_EQ(frame.floats, (std::vector<float>{0.1F, 0, 0, 1, 0, 0, 0}));
  EXPECT_TRUE(frame.ints.empty());

  // A text of 10001 bytes arrives as 10000, so the generic call caps its text at 10000 bytes.
  rpc().SendRequest(robot_command::kSetGlobalVariables, std::string(10001, 'v'), {}, {}, {});
  EXPECT_EQ(LastRequest(robot_command::kSetGlobalVariables).text, std::string(10000, 'v'));

  // The 9-byte text holds a NUL after "Main", and only the part before the NUL reaches the robot.
  rpc().SendRequest(robot_command::kExecutePlan, std::string("Main\0Tail", 9), {0}, {}, {});
  EXPECT_EQ(LastRequest(robot_command::kExecutePlan).text, "Main");
  EXPECT_EQ(LastRequest(robot_command::kExecutePlan).ints, std::vector<std::int32_t>{0});
}

TEST_F(RobotServiceOverWire, VersionsRobotInformationAndModeSwitch) {
  std::string version;
  ASSERT_EQ(rpc().SyncServerVersion(version), kOk);
  EXPECT_EQ(version, "v1.9.4");

  uvo::RobotInfo info;
  std::optional<std::string> refused_counts;
  ASSERT_EQ(rpc().RequestRobotInfo(info, kAnyJointCount, refused_counts), kOk);
  EXPECT_EQ(info.software_ver, robot().options().software_version);
  EXPECT_EQ(info.DoF, 7U);
  EXPECT_EQ(info.DoF_m, 7U);
  EXPECT_EQ(info.DoF_e, 0U);
  ASSERT_EQ(info.q_max.size(), 7U);
  // The reply carries the limits as floats, so the simulator's values are compared after the same
  // narrowing.
  EXPECT_EQ(info.q_max[0], static_cast<float>(robot().options().q_max[0]));
  EXPECT_EQ(info.q_min[6], static_cast<float>(robot().options().q_min[6]));
  EXPECT_EQ(info.dq_max[3], static_cast<float>(robot().options().dq_max[3]));
  EXPECT_EQ(info.tau_max[5], static_cast<float>(robot().options().tau_max[5]));

  ASSERT_EQ(rpc().RequestSwitchMode(7), kOk);
  EXPECT_EQ(robot().mode(), 7);
  EXPECT_EQ(LastRequest(robot_command::kSwitchMode).ints, std::vector<std::int32_t>{7});
  ASSERT_EQ(rpc().RequestSwitchMode(1), kOk);
  EXPECT_EQ(robot().mode(), 1);
}

TEST_F(RobotServiceOverWire, SpoiledRepliesEndTheCallAfterOneRequest) {
  const RpcResult incomplete{false, std::string(kIncompleteReplyMessage)};
  std::vector<std::string> tools;
  // Each lambda resets or checks its output inside the call, so every table case sees the same
  // starting state.
  const auto tool_list = [&] {
    tools = {"stale"};
    const RpcResult result = rpc().RequestStringList(robot_command::kToolList, tools);
    EXPECT_EQ(tools, std::vector<std::string>{"stale"}) << "a refused reply leaves the list alone";
    return result;
  };
  uvo::RobotInfo info;
  const auto robot_info = [&] {
    std::optional<std::string> refused_counts;
    const RpcResult result = rpc().RequestRobotInfo(info, kAnyJointCount, refused_counts);
    EXPECT_EQ(info.q_max.size(), 0U) << "a refused reply resizes nothing";
    return result;
  };
  const auto server_version = [&] {
    std::string version = "unchanged";
    const RpcResult result = rpc().SyncServerVersion(version);
    EXPECT_EQ(version, "unchanged");
    return result;
  };
  std::array<bool, 2> status{};
  // Each case sets one fault on its command, expects a single request and checks the result the
  // call gives back. A failure flag and a spoiled reply both end the call without a retry.
  test::ExpectEachEndsAfterOneRequest(
      robot(), Service::kUvo,
      {
          {"failure flag", robot_command::kClearFault, {.fail = true},
           [&] { return rpc().SendRequest(robot_command::kClearFault, "", {}, {}, {}); }, kRemoteFailure},
          {"list with a failure flag", robot_command::kToolList, {.fail = true}, tool_list, kRemoteFailure},
          {"robot information with an extra entry", robot_command::kRobotInfo,
           {.malformed = MalformedReply::kExtraEntry}, robot_info,
           RpcResult(false, "[zantic::uvo::Robot] Concatenated float container has invalid total size")},
          {"robot information with empty lists", robot_command::kRobotInfo, {.malformed = MalformedReply::kEmptyLists},
           robot_info, incomplete},
          {"version with empty lists", robot_command::kServerVersion, {.malformed = MalformedReply::kEmptyLists},
           server_version, RpcResult(false, "Failed to request UVO server version")},
          {"device status without its last entry", robot_command::kDeviceStatus,
           {.malformed = MalformedReply::kMissingLastEntry},
           [&] { return rpc().RequestDeviceStatus(sim::DeviceSet::kGripper, status); }, incomplete},
      });
}

// A tool record with only its name set, as the removal and the switch send.
uvo_msgs::msg::ToolData NamedTool(const std::string& name) {
  uvo_msgs::msg::ToolData tool;
  tool.name(name);
  return tool;
}

TEST_F(RobotServiceOverWire, ToolsAreAddedReadSwitchedAndRemoved) {
  uvo_msgs::msg::ToolData probe = NamedTool("Probe");
  probe.mass(1.5F);
  probe.center_of_mass({0.0F, 0.0F, 0.05F});
  probe.inertia({0.01F, 0.01F, 0.02F, 0, 0, 0});
  probe.tcp_pose({0, 0, 0.12F, 1, 0, 0, 0});
  ASSERT_EQ(rpc().SendToolRequest(robot_command::kAddTool, probe), kOk);
  const auto added = LastRequest(robot_command::kAddTool);
  EXPECT_EQ(added.tool.name, "Probe");
  EXPECT_EQ(added.tool.mass, 1.5F);
  // A tool request carries only the tool record; the text and the three lists stay empty.
  EXPECT_TRUE(added.text.empty() && added.ints.empty() && added.floats.empty() && added.strings.empty());

  std::vector<std::string> tools;
  ASSERT_EQ(rpc().RequestStringList(robot_command::kToolList, tools), kOk);
  EXPECT_NE(std::find(tools.begin(), tools.end(), "Probe"), tools.end());
  EXPECT_NE(std::find(tools.begin(), tools.end(), "Flange"), tools.end());

  std::string name;
  uvo::ToolParams read;
  ASSERT_EQ(rpc().RequestToolParams("Probe", name, read), kOk);
  EXPECT_EQ(name, "Probe");
  EXPECT_EQ(read.tcp_location[2], static_cast<double>(0.12F));
  EXPECT_EQ(read.mass, 1.5);

  probe.mass(2.0F);
  ASSERT_EQ(rpc().SendToolRequest(robot_command::kUpdateTool, probe), kOk);
  ASSERT_EQ(rpc().SendToolRequest(robot_command::kSwitchTool, NamedTool("Probe")), kOk);
  const std::size_t active_requests = Requests(robot_command::kActiveToolParams);
  const std::size_t named_requests = Requests(robot_command::kToolParams);
  // An empty name asks for the active tool's parameters through kActiveToolParams, which after the
  // switch is Probe with its updated mass.
  ASSERT_EQ(rpc().RequestToolParams("", name, read), kOk);
  EXPECT_EQ(name, "Probe");
  EXPECT_EQ(read.mass, 2.0);
  ASSERT_EQ(rpc().RequestToolParams("Probe", name, read), kOk);
  EXPECT_EQ(Requests(robot_command::kActiveToolParams), active_requests + 1);
  EXPECT_EQ(Requests(robot_command::kToolParams), named_requests + 1) << "a named request goes as 35, active or not";
  // The active-tool request sends an empty tool name.
  EXPECT_EQ(LastRequest(robot_command::kActiveToolParams).tool.name, "");

  uvo::ToolParams payload;
  payload.tcp_location = {7, 7, 7, 7, 7, 7, 7};
  ASSERT_EQ(rpc().RequestPayloadCalibration(payload), kOk);
  EXPECT_EQ(payload.mass, static_cast<double>(sim::PayloadCalibrationResult().mass));
  // Payload calibration fills the mass but leaves the preset tcp_location untouched.
  EXPECT_EQ(payload.tcp_location[0], 7.0);

  // Flange is switched in first, so Probe is no longer the active tool when it is removed.
  ASSERT_EQ(rpc().SendToolRequest(robot_command::kSwitchTool, NamedTool("Flange")), kOk);
  ASSERT_EQ(rpc().SendToolRequest(robot_command::kRemoveTool, NamedTool("Probe")), kOk);
  ASSERT_EQ(rpc().RequestStringList(robot_command::kToolList, tools), kOk);
  EXPECT_EQ(std::find(tools.begin(), tools.end(), "Probe"), tools.end());
}

TEST_F(RobotServiceOverWire, WorkCoordinatesPtpSettingsAndReachability) {
  ASSERT_EQ(rpc().SendRequest(robot_command::kAddWorkCoord, "", {}, {0.5F, 0.25F, 0, 1, 0, 0, 0}, {"Table"}), kOk);
  std::array<double, 7> pose{};
  ASSERT_EQ(rpc().RequestWorkCoordPose("Table", pose), kOk);
  EXPECT_EQ(pose, (std::array<double, 7>{0.5, 0.25, 0, 1, 0, 0, 0}));
  std::vector<std::string> coords;
  ASSERT_EQ(rpc().RequestStringList(robot_command::kWorkCoordList, coords), kOk);
  EXPECT_NE(std::find(coords.begin(), coords.end(), "Table"), coords.end());

  uvo::PtpConfig config;
  config.flag_a = true;
  config.network_port = uvo::NetworkPort::PORT_2;
  config.time_zone = "UTC+1";
  config.flag_b = false;
  ASSERT_EQ(rpc().SetPtpConfig(config), kOk);
  // The sent integers are flag_a 1, port 2 and flag_b 0, the same order DecodePtpConfig reads
  // back.
  EXPECT_EQ(LastRequest(robot_command::kSetPtpConfig).ints, (std::vector<std::int32_t>{1, 2, 0}));
  uvo::PtpConfig read;
  ASSERT_EQ(rpc().RequestPtpConfig(read), kOk);
  EXPECT_TRUE(read.flag_a);
  EXPECT_EQ(read.network_port, uvo::NetworkPort::PORT_2);
  EXPECT_EQ(read.time_zone, "UTC+1");
  EXPECT_FALSE(read.flag_b);

  const std::vector<float> seed(7, 0.1F);
  std::pair<bool, std::vector<double>> reach{false, {}};
  ASSERT_EQ(rpc().RequestReachable({0.4F, 0, 0.4F, 1, 0, 0, 0}, seed, true, reach), kOk);
  EXPECT_EQ(reach.second.size(), 7U);
  const auto sent = LastRequest(robot_command::kReachable);
  EXPECT_EQ(sent.ints, std::vector<std::int32_t>{1});
  // The 14 floats are the 7 pose values followed by the 7 seed values, as the first (0.4) and last
  // (0.1) show. The true flag travels as the integer 1.
  ASSERT_EQ(sent.floats.size(), 14U);
  EXPECT_EQ(sent.floats[0], 0.4F);
  EXPECT_EQ(sent.floats[13], 0.1F);
}

TEST_F(RobotServiceOverWire, DevicesWithTheirStatusAndEveryKindOfParameter) {
  std::vector<std::string> devices;
  ASSERT_EQ(rpc().RequestStringList(robot_command::kDeviceList, devices), kOk);
  EXPECT_NE(std::find(devices.begin(), devices.end(), sim::DeviceSet::kGripper), devices.end());

  ASSERT_EQ(rpc().SendRequest(robot_command::kEnableDevice, sim::DeviceSet::kGripper, {1}, {}, {}), kOk);
  std::array<bool, 2> status{};
  ASSERT_EQ(rpc().RequestDeviceStatus(sim::DeviceSet::kGripper, status), kOk);
  EXPECT_TRUE(status[0]);
  EXPECT_TRUE(status[1]);

  // The stale entry shows that the call replaces the map instead of merging into it.
  std::map<std::string, uvo::DeviceParamData> params{{"stale", 1}};
  ASSERT_EQ(rpc().RequestDeviceParams(sim::DeviceSet::kSensor, params), kOk);
  EXPECT_FALSE(params.contains("stale"));
  std::vector<std::size_t> kinds;
  for (const auto& [name, value] : params) {
    kinds.push_back(value.index());
  }
  // The sensor's parameters must cover every alternative of DeviceParamData.
  for (std::size_t kind = 0; kind < std::variant_size_v<uvo::DeviceParamData>; ++kind) {
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end()) << "no parameter of kind " << kind;
  }

  params.clear();
  // The legacy device replies with a parameter held as several integers, which DecodeDeviceParam
  // refuses.
  EXPECT_EQ(rpc().RequestDeviceParams(sim::DeviceSet::kLegacy, params),
            RpcResult(false, "int vector is not a supported variant"));
}

TEST_F(RobotServiceOverWire, FilesGoUpAndComeBackCheckedByNameAndCrc) {
  // The bytes include 0 and 255, so binary content must survive the round trip unchanged.
  const std::vector<std::uint8_t> bytes{'M', 'o', 'v', 'e', 'J', '\n', 0, 255};
  const auto crc = static_cast<std::int32_t>(Crc32(bytes));
  ASSERT_EQ(rpc().UploadFile(robot_command::kUploadTrajFile, "pick.traj", crc, bytes), kOk);
  const auto upload = LastRequest(robot_command::kUploadTrajFile);
  EXPECT_EQ(upload.text, "pick.traj");
  EXPECT_EQ(upload.ints, std::vector<std::int32_t>{crc});
  EXPECT_EQ(upload.bytes, bytes);
  // The robot rejects the upload with a flipped CRC bit, and the rejection comes back as a failed
  // result.
  EXPECT_FALSE(rpc().UploadFile(robot_command::kUploadTrajFile, "bad.traj", crc ^ 1, bytes).first)
      << "the robot checks the CRC-32 of an upload";

  std::vector<std::string> files;
  ASSERT_EQ(rpc().RequestStringList(robot_command::kTrajFileList, files), kOk);
  EXPECT_NE(std::find(files.begin(), files.end(), "pick.traj"), files.end());

  std::vector<std::uint8_t> downloaded;
  ASSERT_EQ(rpc().DownloadFile(robot_command::kDownloadTrajFile, "pick.traj", downloaded), kOk);
  EXPECT_EQ(downloaded, bytes);

  auto& faults = robot().faults(Service::kUvo);
  // A wrong first text fails the name check, and a wrong first integer fails the CRC check. In
  // both cases the output keeps its single preset byte.
  faults.SetMalformed(robot_command::kDownloadTrajFile, MalformedReply::kWrongFirstText);
  std::vector<std::uint8_t> untouched{1};
  EXPECT_EQ(rpc().DownloadFile(robot_command::kDownloadTrajFile, "pick.traj", untouched),
            RpcResult(false, "Wrong filename is returned"));
  faults.SetMalformed(robot_command::kDownloadTrajFile, MalformedReply::kWrongFirstInteger);
  EXPECT_EQ(rpc().DownloadFile(robot_command::kDownloadTrajFile, "pick.traj", untouched),
            RpcResult(false, "CRC32 checksum mismatch"));
  EXPECT_EQ(untouched, std::vector<std::uint8_t>{1});

  std::vector<std::uint8_t> description;
  // The robot description file is named after the rig's serial number.
  ASSERT_EQ(rpc().DownloadFile(robot_command::kDownloadRobotDescription, test::kSerialNumber + ".urdf", description),
            kOk);
  EXPECT_NE(std::string(description.begin(), description.end()).find("<robot"), std::string::npos);
}

TEST_F(RobotServiceOverWire, NameListsOfPlansProjectsAndGlobalVariables) {
  for (const std::uint16_t cmd : {robot_command::kPlanList, robot_command::kProjectList,
                                  robot_command::kGlobalVariables}) {
    // A list seeded with "stale" must come back without it, which shows each list is replaced, not
    // appended to.
    std::vector<std::string> list{"stale"};
    ASSERT_EQ(rpc().RequestStringList(cmd, list), kOk) << cmd;
    EXPECT_EQ(std::find(list.begin(), list.end(), "stale"), list.end()) << cmd;
  }
}

}  // namespace
}  // namespace zantic::uvo_impl
