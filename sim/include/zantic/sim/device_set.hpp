#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zantic::sim {

/// The lists that answer a request for one device parameter.
struct DeviceParamReply {
  std::vector<std::int32_t> ints;
  std::vector<float> floats;
  std::vector<std::string> strings;
  /// False for a parameter whose type the robot cannot report (the reply's
  /// success flag is then cleared).
  bool supported = true;
};

/// One value of a device command as it arrives: the key with its type tag
/// removed ("targetWidth" of "targetWidth<double>") and the number.
struct DeviceCommandEntry {
  std::string key;
  double value = 0.0;
};

/// The state of the simulated gripper, as the real-time states carry it.
struct GripperState {
  float width = 0.0F;
  float force = 0.0F;
  bool is_moving = false;
};

/// The devices the robot manages: a gripper ("SimGripper") that moves its
/// fingers on commands, a sensor whose parameters show every kind of value,
/// and a device one of whose parameters is reported as two integers (which a
/// client cannot decode). Not thread-safe.
class DeviceSet {
 public:
  static constexpr const char* kGripper = "SimGripper";
  static constexpr const char* kSensor = "SimSensor";
  static constexpr const char* kLegacy = "SimLegacyIo";

  /// The three devices, all disabled, the gripper open.
  DeviceSet();

  /// Device names in the robot's order.
  std::vector<std::string> Names() const;
  /// Enables or disables a device; false for an unknown name.
  bool SetEnabled(const std::string& name, bool enabled);
  /// [enabled, connected] of a device, or nothing for an unknown name.
  std::optional<std::pair<bool, bool>> Status(const std::string& name) const;
  /// Parameter names of a device, or nothing for an unknown name.
  std::optional<std::vector<std::string>> ParamNames(const std::string& name) const;
  /// One parameter's reply, or nothing for an unknown device or parameter.
  std::optional<DeviceParamReply> Param(const std::string& device, const std::string& param) const;
  /// Makes the robot unable (or able again) to report one parameter's type,
  /// as for the sensor's "calibration"; false for an unknown device or
  /// parameter.
  bool SetParamSupported(const std::string& device, const std::string& param, bool supported);
  /// Carries out a device command; false when the device is unknown or
  /// disabled, or (for the gripper) a key is unknown.
  bool Command(const std::string& name, const std::vector<DeviceCommandEntry>& entries);
  /// Moves the gripper's fingers for `dt` seconds.
  void Step(double dt);

  /// The gripper's fingers as the real-time states report them.
  const GripperState& gripper() const { return gripper_; }

 private:
  struct Device {
    std::string name;
    bool enabled = false;
    bool connected = true;
    std::vector<std::pair<std::string, DeviceParamReply>> params;
  };

  const Device* Find(const std::string& name) const;
  Device* Find(const std::string& name);
  float GripperParam(const std::string& param) const;
  bool CommandGripper(const std::vector<DeviceCommandEntry>& entries);

  std::vector<Device> devices_;
  GripperState gripper_;
  float target_width_ = 0.0F;
  float speed_ = 0.0F;
  float force_limit_ = 0.0F;
};

}  // namespace zantic::sim
