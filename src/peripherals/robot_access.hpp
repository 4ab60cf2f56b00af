#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/uvo_client.hpp"
#include "zantic/uvo/robot.hpp"

namespace zantic::uvo_impl {

// What every peripheral implementation and the model begin with: a shared
// owner of the robot's client root and, where the class calls back into the
// Robot, a pointer to it (which the Robot must outlive).
struct RobotAccess {
  std::shared_ptr<UVOClient> client;
  const uvo::Robot* robot = nullptr;
};

// The robot of `access`, for the procedures that drive it through its public
// operations (mode switches, plans, primitives). Those operations change the
// robot's state, not the Robot handle's: a read-only handle can run them.
uvo::Robot& DrivenRobot(const RobotAccess& access);

// The construction checks shared by the peripheral classes, with the tag of
// `class_name` ("Device"): the robot's implementation `impl` must exist
// ("pimpl of Robot instance is empty") and hold a client root ("Failed to
// access Robot instance"), both std::runtime_error. Returns a shared owner of
// that client root.
std::shared_ptr<UVOClient> SharedClientOf(const uvo::Robot::Impl* impl, std::string_view class_name);

// The same checks, also keeping a pointer to `robot`.
RobotAccess AccessRobot(const uvo::Robot& robot, const uvo::Robot::Impl* impl, std::string_view class_name);

// Throws std::logic_error "<tag> Robot is not in IDLE mode" unless the
// robot's current mode is IDLE.
void RequireIdle(const uvo::Robot& robot, std::string_view scope);

// Throws std::invalid_argument "<tag> The specified <kind> [<name>] does not
// exist" unless `name` equals one entry of `names` in full, case-sensitively.
void RequireListed(const std::vector<std::string>& names, const std::string& name, std::string_view kind,
                   std::string_view scope);

}  // namespace zantic::uvo_impl
