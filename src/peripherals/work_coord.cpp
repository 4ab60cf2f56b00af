/*
 * Manages named work coordinates on the robot: listing them, testing existence, reading a pose,
 * and adding, updating or removing one. Names are checked through a RobotNameList bound to the
 * work-coordinate list command. Each change requires the robot idle, converts the 7-value pose to
 * wire floats before checking the name, and sends one command that carries the name as its
 * text-list entry. Unlike tool changes, no pause follows.
 */
#include "zantic/uvo/work_coord.hpp"

#include <utility>

#include "client/robot_service_commands.hpp"
#include "peripherals/robot_access.hpp"
#include "peripherals/robot_name_list.hpp"
#include "robot/argument_checks.hpp"
#include "robot/command_conversion.hpp"
#include "robot/request_errors.hpp"
#include "robot/robot_impl.hpp"

namespace zantic::uvo {

using uvo_impl::RequireIdle;
namespace robot_command = uvo_impl::robot_command;

class ZANTIC_UVO_HIDDEN WorkCoord::Impl : public uvo_impl::RobotAccess {
 public:
  explicit Impl(uvo_impl::RobotAccess access)
      : RobotAccess(std::move(access)),
        coords(client->operations_rpc, robot_command::kWorkCoordList, "work coordinate", "WorkCoord::exist") {}
  virtual ~Impl() = default;

  // Command `cmd` with `name` as the only entry of the request's text list
  // (its single text stays empty) and `pose` as the float list.
  void Send(std::uint16_t cmd, const std::string& name, const std::vector<float>& pose, std::string_view scope) const {
    uvo_impl::RequireDelivered(client->operations_rpc.SendRequest(cmd, {}, {}, pose, {name}), scope);
  }

  uvo_impl::RobotNameList coords;
};

WorkCoord::WorkCoord(const Robot& robot)
    : pimpl_(std::make_unique<Impl>(uvo_impl::AccessRobot(robot, robot.pimpl_.get(), "WorkCoord"))) {}

WorkCoord::~WorkCoord() = default;

std::vector<std::string> WorkCoord::list() const { return pimpl_->coords.Fetch("WorkCoord::list"); }

bool WorkCoord::exist(const std::string& name) const { return pimpl_->coords.Contains(name); }

std::array<double, 7> WorkCoord::pose(const std::string& name) const {
  // The name is checked for zero bytes here because it goes straight into the pose request, with
  // no list lookup first.
  uvo_impl::RequireNoZeroByte(name, "WorkCoord::pose", "name");
  // Zero-initialised, so every entry has a defined value before the reply fills it.
  std::array<double, 7> pose{};
  uvo_impl::RequireReply(pimpl_->client->operations_rpc.RequestWorkCoordPose(name, pose), "WorkCoord::pose");
  return pose;
}

void WorkCoord::Add(const std::string& name, const std::array<double, 7>& pose) {
  RequireIdle(*pimpl_->robot, "WorkCoord::Add");
  // Conversion comes before the name check, so a value that can't be converted throws before the
  // list is consulted.
  const std::vector<float> floats = uvo_impl::WireFloatList(pose, "WorkCoord::Add", "pose");
  pimpl_->coords.RequireAbsent(name, "WorkCoord::Add");
  pimpl_->Send(robot_command::kAddWorkCoord, name, floats, "WorkCoord::Add");
}

void WorkCoord::Update(const std::string& name, const std::array<double, 7>& pose) {
  RequireIdle(*pimpl_->robot, "WorkCoord::Update");
  const std::vector<float> floats = uvo_impl::WireFloatList(pose, "WorkCoord::Update", "pose");
  pimpl_->coords.RequireExisting(name, "WorkCoord::Update");
  pimpl_->Send(robot_command::kUpdateWorkCoord, name, floats, "WorkCoord::Update");
}

void WorkCoord::Remove(const std::string& name) {
  RequireIdle(*pimpl_->robot, "WorkCoord::Remove");
  pimpl_->coords.RequireExisting(name, "WorkCoord::Remove");
  // Remove sends an empty float list, so only the name travels.
  pimpl_->Send(robot_command::kRemoveWorkCoord, name, {}, "WorkCoord::Remove");
}

}  // namespace zantic::uvo
