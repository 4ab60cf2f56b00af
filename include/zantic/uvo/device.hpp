#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "zantic/uvo/device_params.hpp"
#include "zantic/uvo/export.hpp"
#include "zantic/uvo/robot.hpp"

namespace zantic::uvo {

/// The peripheral devices that the robot manages (a gripper on its flange,
/// a sensor, ...), known by name.
///
/// The constructor fetches the robot's device list once; list() and exist()
/// answer from that list, and every operation that names a device checks the
/// name against it (in full, case-sensitively) before it sends anything.
/// Devices the robot adds later need a new Device object. Every other
/// operation sends a blocking request to the robot (up to three attempts of
/// 2 s each). A Device shares the robot's connection and keeps working after
/// its Robot is destroyed. Calls from several threads are served one after
/// another.
class ZANTIC_UVO_API Device {
 public:
  /// Fetches the robot's device list (one blocking request).
  /// @throws std::runtime_error  `robot` has no implementation ("pimpl of
  ///         Robot instance is empty"), no connection ("Failed to access
  ///         Robot instance"), or the list request failed ("Failed to
  ///         initialize device list").
  explicit Device(const Robot& robot);

  virtual ~Device();
  /// Not copyable (nor movable).
  Device(const Device&) = delete;
  /// Not assignable.
  Device& operator=(const Device&) = delete;

  /// The names of the robot's devices as fetched at construction, in the
  /// robot's order. Answers locally.
  [[nodiscard]] std::vector<std::string> list() const;

  /// Whether `name` is one of list(). Answers locally.
  [[nodiscard]] bool exist(const std::string& name) const;

  /// Whether the device `name` is enabled. Blocking request.
  /// @throws std::invalid_argument  `name` contains a zero byte or is not in
  ///         list() (nothing sent).
  /// @throws std::runtime_error  No (complete) reply: "No reply from the robot".
  [[nodiscard]] bool enabled(const std::string& name) const;

  /// Whether the device `name` is connected to the robot. Blocking request
  /// (the same one as enabled()).
  /// @throws std::invalid_argument  `name` contains a zero byte or is not in
  ///         list() (nothing sent).
  /// @throws std::runtime_error  No (complete) reply: "No reply from the robot".
  [[nodiscard]] bool connected(const std::string& name) const;

  /// Enables the device `name`. Blocking request.
  /// @throws std::invalid_argument  `name` contains a zero byte or is not in
  ///         list() (nothing sent).
  /// @throws std::runtime_error  "Failed to deliver the request".
  void Enable(const std::string& name);

  /// Disables the device `name`. Blocking request.
  /// @throws std::invalid_argument  `name` contains a zero byte or is not in
  ///         list() (nothing sent).
  /// @throws std::runtime_error  "Failed to deliver the request".
  void Disable(const std::string& name);

  /// Reads every parameter of the device `name`, one blocking request for the
  /// names and one per parameter. A parameter reported as one integer reads
  /// as int, one real as double, several reals as a list of doubles, texts as
  /// a text or a list of texts; a parameter the robot cannot report is left
  /// out with a warning on the console.
  /// @throws std::invalid_argument  `name` contains a zero byte or is not in
  ///         list() (nothing sent).
  /// @throws std::runtime_error  A request got no reply, or a parameter came
  ///         as several integers: "Failed to deliver the request".
  [[nodiscard]] std::map<std::string, DeviceParamData> params(const std::string& name) const;

  /// Sends the device `name` a command made of named values, in ascending key
  /// order. Doubles travel as 32-bit floats. Blocking request.
  /// @throws std::invalid_argument  `name` contains a zero byte or is not in
  ///         list(), a key of `commands` contains a zero byte, or a double
  ///         is not finite as a 32-bit real ("Input parameter [commands]
  ///         contains value outside the valid range"); nothing sent.
  /// @throws std::logic_error  A value holds none of its alternatives
  ///         ("Input parameter [commands] contains unsupported data type";
  ///         nothing sent).
  /// @throws std::runtime_error  "Failed to deliver the request".
  void Command(const std::string& name, const std::map<std::string, DeviceParamValue>& commands);

  /// The implementation behind the handle; opaque to user programs.
  class Impl;

 private:
  std::unique_ptr<Impl> pimpl_;
};

}  // namespace zantic::uvo
