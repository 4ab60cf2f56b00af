/*
 * Gives access to a robot's peripheral devices over the client shared with a Robot. The
 * constructor fetches the device names once. list and exist answer from that copy without
 * contacting the robot. The status, enable, disable, parameter and command calls first check the
 * name against that copy and then send a request over operations_rpc.
 */
#include "zantic/uvo/device.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "client/robot_service_commands.hpp"
#include "peripherals/device_command.hpp"
#include "peripherals/robot_access.hpp"
#include "robot/argument_checks.hpp"
#include "robot/request_errors.hpp"

namespace zantic::uvo {

using uvo_impl::RequireDelivered;
using uvo_impl::RequireReply;
namespace robot_command = uvo_impl::robot_command;

// The client root shared with the robot, and the device names the robot
// reported at construction.
class ZANTIC_UVO_HIDDEN Device::Impl {
 public:
  explicit Impl(std::shared_ptr<uvo_impl::UVOClient> shared_client) : client(std::move(shared_client)) {}
  virtual ~Impl() = default;

  // Throws the zero-byte error of `scope` when `name` holds one, the "does
  // not exist" error unless `name` is listed.
  void RequireDevice(const std::string& name, std::string_view scope) const {
    // The zero-byte check runs first, so a name holding a zero byte gets that error rather than
    // the "does not exist" one.
    uvo_impl::RequireNoZeroByte(name, scope, "name");
    uvo_impl::RequireListed(device_list, name, "device", scope);
  }

  // [enabled, connected] of a listed device.
  std::array<bool, 2> Status(const std::string& name, std::string_view scope) const {
    RequireDevice(name, scope);
    std::array<bool, 2> status{};
    RequireReply(client->operations_rpc.RequestDeviceStatus(name, status), scope);
    return status;
  }

  void SetEnabled(const std::string& name, bool enabled, std::string_view scope) {
    RequireDevice(name, scope);
    // The flag travels as the single integer 1 or 0, with empty float and text lists.
    RequireDelivered(client->operations_rpc.SendRequest(robot_command::kEnableDevice, name, {enabled ? 1 : 0}, {}, {}),
                     scope);
  }

  std::shared_ptr<uvo_impl::UVOClient> client;
  std::vector<std::string> device_list;
};

Device::Device(const Robot& robot)
    : pimpl_(std::make_unique<Impl>(uvo_impl::SharedClientOf(robot.pimpl_.get(), "Device"))) {
  // A failed request leaves no Device behind: the constructor throws, so every later call can rely
  // on device_list having been received.
  if (!pimpl_->client->operations_rpc.RequestStringList(robot_command::kDeviceList, pimpl_->device_list).first) {
    throw std::runtime_error(uvo_impl::Tagged("Device", "Failed to initialize device list"));
  }
}

Device::~Device() = default;

// Returns a copy of the names taken at construction; the list is never refreshed afterwards.
std::vector<std::string> Device::list() const { return pimpl_->device_list; }

bool Device::exist(const std::string& name) const {
  // A purely local lookup: unlike the other calls, it sends nothing and applies no zero-byte
  // check.
  const auto& names = pimpl_->device_list;
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Index 0 of the [enabled, connected] pair; each call makes its own request.
bool Device::enabled(const std::string& name) const { return pimpl_->Status(name, "Device::enabled")[0]; }

bool Device::connected(const std::string& name) const { return pimpl_->Status(name, "Device::connected")[1]; }

void Device::Enable(const std::string& name) { pimpl_->SetEnabled(name, true, "Device::Enable"); }

void Device::Disable(const std::string& name) { pimpl_->SetEnabled(name, false, "Device::Disable"); }

std::map<std::string, DeviceParamData> Device::params(const std::string& name) const {
  constexpr std::string_view kScope = "Device::params";
  pimpl_->RequireDevice(name, kScope);
  std::map<std::string, DeviceParamData> params;
  RequireDelivered(pimpl_->client->operations_rpc.RequestDeviceParams(name, params), kScope);
  return params;
}

void Device::Command(const std::string& name, const std::map<std::string, DeviceParamValue>& commands) {
  constexpr std::string_view kScope = "Device::Command";
  pimpl_->RequireDevice(name, kScope);
  // Encoding can throw for a bad key or value before it returns nothing for an empty variant, so
  // those errors come first.
  const auto lists = uvo_impl::EncodeDeviceCommand(commands, kScope);
  if (!lists) {
    throw std::logic_error(uvo_impl::Tagged(kScope, "Input parameter [commands] contains unsupported data type"));
  }
  RequireDelivered(pimpl_->client->operations_rpc.SendRequest(robot_command::kDeviceCommand, name, lists->ints,
                                                              lists->floats, lists->texts),
                   kScope);
}

}  // namespace zantic::uvo
