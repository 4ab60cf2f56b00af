/*
 * Helpers that the peripheral classes use to reach the robot. They obtain a shared owner of the
 * Robot's client root, with tagged construction errors and optionally a pointer back to the Robot.
 * They also provide shared checks for idle mode and listed names, and the robot description
 * download.
 */
#include "peripherals/robot_access.hpp"

#include <algorithm>
#include <stdexcept>

#include "client/robot_service_commands.hpp"
#include "base/printable_text.hpp"
#include "robot/argument_checks.hpp"
#include "robot/request_errors.hpp"
#include "robot/robot_impl.hpp"

namespace zantic::uvo_impl {

std::shared_ptr<UVOClient> SharedClientOf(const uvo::Robot::Impl* impl, std::string_view class_name) {
  // Checked before impl->client() is called, so a null impl never gets dereferenced.
  if (impl == nullptr) {
    throw std::runtime_error(Tagged(class_name, "pimpl of Robot instance is empty"));
  }
  std::shared_ptr<UVOClient> client = impl->client();
  if (!client) {
    throw std::runtime_error(Tagged(class_name, "Failed to access Robot instance"));
  }
  return client;
}

RobotAccess AccessRobot(const uvo::Robot& robot, const uvo::Robot::Impl* impl, std::string_view class_name) {
  return RobotAccess{SharedClientOf(impl, class_name), &robot};
}

uvo::Robot& DrivenRobot(const RobotAccess& access) { return const_cast<uvo::Robot&>(*access.robot); }

RpcResult DownloadRobotDescription(const RobotAccess& access, std::vector<std::uint8_t>& bytes) {
  // The file in the request is named after the robot's serial number plus ".urdf".
  return access.client->operations_rpc.DownloadFile(robot_command::kDownloadRobotDescription,
                                                    access.robot->info().serial_num + ".urdf", bytes);
}

void RequireIdle(const uvo::Robot& robot, std::string_view scope) {
  // The mode enum is passed as an int to the shared idle-mode check.
  RequireIdleMode(static_cast<int>(robot.mode()), scope);
}

void RequireListed(const std::vector<std::string>& names, const std::string& name, std::string_view kind,
                   std::string_view scope) {
  // A linear search with exact string equality, so a name that differs only in case is not found.
  if (std::find(names.begin(), names.end(), name) == names.end()) {
    throw std::invalid_argument(
        Tagged(scope, "The specified " + std::string(kind) + " " + base::Bracketed(name) + " does not exist"));
  }
}

}  // namespace zantic::uvo_impl
