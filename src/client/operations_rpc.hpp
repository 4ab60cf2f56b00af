#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "client/rpc_exchange.hpp"
#include "client/rpc_result.hpp"
#include "middleware/default_node.hpp"
#include "middleware/fastdds_rpc_client.hpp"
#include "msgs/uvo_msgs/msg/RPCReply.hpp"
#include "msgs/uvo_msgs/msg/RPCRequest.hpp"
#include "msgs/uvo_msgs/msg/ToolData.hpp"
#include "zantic/uvo/data.hpp"
#include "zantic/uvo/device_params.hpp"
#include "zantic/uvo/ptp_config.hpp"
#include "zantic/uvo/tool_params.hpp"

namespace zantic::uvo_impl {

/// The robot's uvo request-reply service: the generic call and the typed
/// requests that fill more of the request or read the reply. Every call
/// blocks its caller and makes up to three attempts of 2 s, a new one only
/// while no reply came. Only a reply that echoes the request's command number
/// answers the request; others (answers to other calls) are ignored while the
/// attempt waits. The answer counts as success when its success flag is set.
/// Failures come back as results, never thrown:
/// "Failed to send remote call or server reply timeout", "Remote procedure
/// failed" or the decoder's message. Out-parameters are written on success
/// only, unless an operation says otherwise. Calls from several threads are
/// served one after another.
class OperationsRPC {
 public:
  using Client = middleware2::FastDDSRpcClient<uvo_msgs::msg::RPCRequestPubSubType, uvo_msgs::msg::RPCReplyPubSubType>;

  OperationsRPC() = default;
  OperationsRPC(const OperationsRPC&) = delete;
  OperationsRPC& operator=(const OperationsRPC&) = delete;
  virtual ~OperationsRPC() = default;

  /// Creates the request-reply client on "zantic_uvo/RPC/" + `topic_suffix`.
  /// DDS failures are thrown as the middleware's std::runtime_error.
  RpcResult Init(const middleware2::DefaultNode& node, const std::string& topic_suffix);

  /// Sends command `cmd_id` with a text (cut at 10000 characters or at its
  /// first zero byte) and lists of integers, floats and texts; reads nothing
  /// of the reply beyond the success rule.
  RpcResult SendRequest(std::uint16_t cmd_id, const std::string& text, const std::vector<std::int32_t>& ints,
                        const std::vector<float>& floats, const std::vector<std::string>& strings);

  /// Asks the robot to switch to control mode `mode` (12: automatic recovery).
  RpcResult RequestSwitchMode(std::int32_t mode);

  /// Sends a tool command (`cmd` 30 add, 31 update, 32 remove, 33 switch)
  /// with the tool record `tool`, its values already the floats of the wire.
  RpcResult SendToolRequest(std::uint16_t cmd, const uvo_msgs::msg::ToolData& tool);

  /// Reads the parameters of the tool `name`, or of the active tool when
  /// `name` is empty, into `tool_name` and `params`.
  RpcResult RequestToolParams(const std::string& name, std::string& tool_name, uvo::ToolParams& params);

  /// Reads the identified payload: mass, centre of mass and inertia of
  /// `params` (its TCP location is left as it is).
  RpcResult RequestPayloadCalibration(uvo::ToolParams& params);

  /// Downloads the file `name` with command `cmd` (5, 62, 65 or 66) into
  /// `bytes`, checking the echoed name ("Wrong filename is returned") and
  /// the CRC-32 ("CRC32 checksum mismatch").
  RpcResult DownloadFile(std::uint16_t cmd, const std::string& name, std::vector<std::uint8_t>& bytes);

  /// Uploads `bytes` as the file `name` with command `cmd` (61 or 64); `crc`
  /// is their CRC-32, which the robot checks.
  RpcResult UploadFile(std::uint16_t cmd, const std::string& name, std::int32_t crc,
                       const std::vector<std::uint8_t>& bytes);

  /// Reads the PTP settings ("Incorrect number of data in the server reply"
  /// unless the reply holds 3 integers and 1 text).
  RpcResult RequestPtpConfig(uvo::PtpConfig& config);

  /// Sets the PTP settings.
  RpcResult SetPtpConfig(const uvo::PtpConfig& config);

  /// Reads the software version, joint counts, force-torque flag and joint
  /// limits into `info`, which is written only on success. Counts that are
  /// negative or disagree, or a DoF above `max_dof`, fail with the text that
  /// names them in `refused_counts`; a float list other than 4 × DoF long
  /// fails too (DecodeRobotInfo).
  RpcResult RequestRobotInfo(uvo::RobotInfo& info, std::size_t max_dof, std::optional<std::string>& refused_counts);

  /// Asks whether `pose` (position, then quaternion w, x, y, z) is reachable
  /// starting from the joint positions `seed`, both already the floats of
  /// the wire; `result` receives the verdict and the joint positions found
  /// (one per seed value).
  RpcResult RequestReachable(const std::array<float, 7>& pose, const std::vector<float>& seed, bool flag,
                             std::pair<bool, std::vector<double>>& result);

  /// Reads whether the device `name` is enabled (status 0) and connected (status 1).
  RpcResult RequestDeviceStatus(const std::string& name, std::array<bool, 2>& status);

  /// Reads the pose of the work coordinate `name`.
  RpcResult RequestWorkCoordPose(const std::string& name, std::array<double, 7>& pose);

  /// Reads the text list of command `cmd` (3, 11, 23, 36, 40, 54, 60 or 63)
  /// into `list`, replacing it whole.
  RpcResult RequestStringList(std::uint16_t cmd, std::vector<std::string>& list);

  /// Reads the version of the robot service ("Failed to request UVO server
  /// version" on any failure).
  RpcResult SyncServerVersion(std::string& version);

  /// Reads every parameter of the device `device` into `params` (cleared
  /// first): one exchange for the names, then one per name. A parameter
  /// whose exchange fails the success rule is skipped with a warning; a
  /// missing reply or a value of several integers ends the operation with a
  /// failure, keeping the parameters read before.
  RpcResult RequestDeviceParams(const std::string& device, std::map<std::string, uvo::DeviceParamData>& params);

 private:
  // The attempt loop and success rule shared by every request.
  ExchangeOutcome Attempt(const uvo_msgs::msg::RPCRequest& request, uvo_msgs::msg::RPCReply& reply);
  // One exchange whose answered reply goes through `decode`, a function of
  // the reply returning the result.
  template <typename Decode>
  RpcResult Query(const uvo_msgs::msg::RPCRequest& request, Decode&& decode);
  // One exchange that reads nothing of the reply beyond the success rule.
  RpcResult Command(const uvo_msgs::msg::RPCRequest& request);
  // One exchange whose answered reply's texts replace `texts` whole.
  RpcResult QueryTexts(const uvo_msgs::msg::RPCRequest& request, std::vector<std::string>& texts);

  std::shared_ptr<Client> client_;
};

}  // namespace zantic::uvo_impl
