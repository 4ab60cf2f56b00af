#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "zantic/uvo/export.hpp"
#include "zantic/uvo/robot.hpp"

namespace zantic::uvo {

/// The named work coordinates (user frames) that the robot stores: list
/// them, read the pose of one, add, update and remove them. The library
/// keeps no copy of them.
///
/// A pose is 7 values: position x, y, z [m], then the orientation
/// quaternion w, x, y, z; it travels as 32-bit floats. Every operation sends
/// blocking requests to the robot (each up to three attempts of 2 s). Names
/// are compared in full and case-sensitively. The Robot must outlive this
/// object.
class ZANTIC_UVO_API WorkCoord {
 public:
  /// Shares the connection of `robot`; sends nothing.
  /// @throws std::runtime_error  "[zantic::uvo::WorkCoord] pimpl of Robot
  ///         instance is empty" or "[zantic::uvo::WorkCoord] Failed to access
  ///         Robot instance".
  explicit WorkCoord(const Robot& robot);
  virtual ~WorkCoord();

  /// Not copyable (nor movable).
  WorkCoord(const WorkCoord&) = delete;
  /// Not assignable.
  WorkCoord& operator=(const WorkCoord&) = delete;

  /// Names of all work coordinates, in the robot's order. One request.
  /// @throws std::runtime_error  "[zantic::uvo::WorkCoord::list] No reply from the robot".
  [[nodiscard]] std::vector<std::string> list() const;

  /// Whether the robot lists a work coordinate called exactly `name`. One request.
  /// @throws std::runtime_error  "[zantic::uvo::WorkCoord::exist] No reply from the robot".
  [[nodiscard]] bool exist(const std::string& name) const;

  /// The pose of the work coordinate `name`. One request, no existence check:
  /// the robot refuses an unknown name.
  /// @throws std::invalid_argument  "[zantic::uvo::WorkCoord::pose] Input
  ///         parameter [name] contains a zero byte" (nothing sent).
  /// @throws std::runtime_error  "[zantic::uvo::WorkCoord::pose] No reply from
  ///         the robot", also when the reply does not hold exactly 7 values.
  [[nodiscard]] std::array<double, 7> pose(const std::string& name) const;

  /// Adds the work coordinate `name` at `pose`. Requires IDLE; checks the
  /// name against the list first. Returns once the robot acknowledged.
  /// @throws std::logic_error  "[zantic::uvo::WorkCoord::Add] Robot is not in IDLE mode".
  /// @throws std::invalid_argument  "[zantic::uvo::WorkCoord::Add] Input parameter
  ///         [pose] contains value outside the valid range" (a value not finite
  ///         as a 32-bit real; nothing sent), "[zantic::uvo::WorkCoord::Add]
  ///         Input parameter [name] contains a zero byte" (nothing sent), or "[zantic::uvo::WorkCoord::Add] The
  ///         specified work coordinate [<name>] already exists".
  /// @throws std::runtime_error  "[zantic::uvo::WorkCoord::exist] No reply from
  ///         the robot" or "[zantic::uvo::WorkCoord::Add] Failed to deliver the request".
  void Add(const std::string& name, const std::array<double, 7>& pose);

  /// Moves the work coordinate `name` to `pose`. Requires IDLE.
  /// @throws std::logic_error  "[zantic::uvo::WorkCoord::Update] Robot is not in IDLE mode".
  /// @throws std::invalid_argument  "[zantic::uvo::WorkCoord::Update] Input parameter
  ///         [pose] contains value outside the valid range" (a value not finite
  ///         as a 32-bit real; nothing sent), "[zantic::uvo::WorkCoord::Update]
  ///         Input parameter [name] contains a zero byte" (nothing sent), or "[zantic::uvo::WorkCoord::Update] The
  ///         specified work coordinate [<name>] does not exist".
  /// @throws std::runtime_error  "[zantic::uvo::WorkCoord::exist] No reply from
  ///         the robot" or "[zantic::uvo::WorkCoord::Update] Failed to deliver the request".
  void Update(const std::string& name, const std::array<double, 7>& pose);

  /// Removes the work coordinate `name`. Requires IDLE.
  /// @throws std::logic_error  "[zantic::uvo::WorkCoord::Remove] Robot is not in IDLE mode".
  /// @throws std::invalid_argument  "[zantic::uvo::WorkCoord::Remove] Input parameter
  ///         [name] contains a zero byte" (nothing sent), or "[zantic::uvo::WorkCoord::Remove] The
  ///         specified work coordinate [<name>] does not exist".
  /// @throws std::runtime_error  "[zantic::uvo::WorkCoord::exist] No reply from
  ///         the robot" or "[zantic::uvo::WorkCoord::Remove] Failed to deliver the request".
  void Remove(const std::string& name);

  /// The implementation behind the handle; opaque to user programs.
  class Impl;

 private:
  std::unique_ptr<Impl> pimpl_;
};

}  // namespace zantic::uvo
