/*
 * Simulates three devices, each with enabled and connected flags and an ordered list of named
 * parameter replies that can be read or marked unsupported. Commands reach only enabled devices. A
 * gripper command sets a target width, speed and force, and each Step moves the width toward the
 * target at that speed, reporting the force once it arrives. GripperParam reads the gripper's own
 * float parameters, which fix its width range and default speed.
 */
#include "zantic/sim/device_set.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zantic::sim {
namespace {

DeviceParamReply Ints(std::vector<std::int32_t> values) {
  DeviceParamReply reply;
  reply.ints = std::move(values);
  return reply;
}

DeviceParamReply Floats(std::vector<float> values) {
  DeviceParamReply reply;
  reply.floats = std::move(values);
  return reply;
}

DeviceParamReply Texts(std::vector<std::string> values) {
  DeviceParamReply reply;
  reply.strings = std::move(values);
  return reply;
}

DeviceParamReply Unsupported() {
  DeviceParamReply reply;
  reply.supported = false;
  return reply;
}

}  // namespace

DeviceSet::DeviceSet() {
  devices_.push_back(Device{.name = kGripper,
                            .params = {{"maxWidth", Floats({0.1F})},
                                       {"minWidth", Floats({0.0F})},
                                       {"maxVel", Floats({0.2F})},
                                       {"minVel", Floats({0.01F})},
                                       {"maxForce", Floats({80.0F})},
                                       {"minForce", Floats({5.0F})}}});
  // The sensor's 'reserved' parameter answers with no values at all, and 'calibration' exists but
  // is unsupported; kLegacy starts disconnected.
  devices_.push_back(Device{.name = kSensor,
                            .params = {{"channels", Ints({6})},
                                       {"rate", Floats({500.0F})},
                                       {"offsets", Floats({0.5F, -0.25F, 0.125F})},
                                       {"label", Texts({"wrist sensor"})},
                                       {"frames", Texts({"TCP", "WORLD"})},
                                       {"reserved", DeviceParamReply{}},
                                       {"calibration", Unsupported()}}});
  devices_.push_back(Device{.name = kLegacy,
                            .connected = false,
                            .params = {{"mode", Ints({1})},
                                       {"ports", Ints({3, 4})},
                                       {"gain", Floats({2.0F})}}});
  // The gripper starts open at maxWidth with its target equal to it, so it stays still until
  // commanded.
  gripper_.width = GripperParam("maxWidth");
  target_width_ = gripper_.width;
}

const DeviceSet::Device* DeviceSet::Find(const std::string& name) const {
  const auto found = std::find_if(devices_.begin(), devices_.end(), [&](const Device& d) { return d.name == name; });
  return found == devices_.end() ? nullptr : &*found;
}

DeviceSet::Device* DeviceSet::Find(const std::string& name) {
  // Reuses the const lookup; the cast removes only the const that std::as_const added.
  return const_cast<Device*>(std::as_const(*this).Find(name));
}

std::vector<std::string> DeviceSet::Names() const {
  std::vector<std::string> names;
  for (const Device& device : devices_) {
    names.push_back(device.name);
  }
  return names;
}

bool DeviceSet::SetEnabled(const std::string& name, bool enabled) {
  Device* device = Find(name);
  if (device == nullptr) {
    return false;
  }
  device->enabled = enabled;
  return true;
}

std::optional<std::pair<bool, bool>> DeviceSet::Status(const std::string& name) const {
  const Device* device = Find(name);
  if (device == nullptr) {
    return std::nullopt;
  }
  // The pair is (enabled, connected).
  return std::make_pair(device->enabled, device->connected);
}

std::optional<std::vector<std::string>> DeviceSet::ParamNames(const std::string& name) const {
  const Device* device = Find(name);
  if (device == nullptr) {
    return std::nullopt;
  }
  std::vector<std::string> names;
  for (const auto& [param, reply] : device->params) {
    names.push_back(param);
  }
  return names;
}

std::optional<DeviceParamReply> DeviceSet::Param(const std::string& device_name, const std::string& param) const {
  const Device* device = Find(device_name);
  if (device == nullptr) {
    return std::nullopt;
  }
  // Parameters are searched in the order the constructor listed them.
  for (const auto& [name, reply] : device->params) {
    if (name == param) {
      return reply;
    }
  }
  return std::nullopt;
}

bool DeviceSet::SetParamSupported(const std::string& device_name, const std::string& param, bool supported) {
  Device* device = Find(device_name);
  if (device == nullptr) {
    return false;
  }
  for (auto& [name, reply] : device->params) {
    if (name == param) {
      reply.supported = supported;
      return true;
    }
  }
  return false;
}

// Expects the parameter to exist with at least one float, which holds for the gripper names the
// constructor sets.
float DeviceSet::GripperParam(const std::string& param) const { return Param(kGripper, param)->floats.front(); }

bool DeviceSet::Command(const std::string& name, const std::vector<DeviceCommandEntry>& entries) {
  const Device* device = Find(name);
  if (device == nullptr || !device->enabled) {
    return false;
  }
  // Other enabled devices accept any entries and do nothing; a disabled or unknown device refuses.
  return name != kGripper || CommandGripper(entries);
}

bool DeviceSet::CommandGripper(const std::vector<DeviceCommandEntry>& entries) {
  // The defaults close the gripper to minWidth at maxVel with no force limit. Later entries
  // override earlier ones, and an unknown key refuses the whole command before any state changes.
  float target_width = GripperParam("minWidth");
  float speed = GripperParam("maxVel");
  float force_limit = 0.0F;
  bool width_given = false;
  for (const DeviceCommandEntry& entry : entries) {
    const auto value = static_cast<float>(entry.value);
    if (entry.key == "isInit") {
      target_width = GripperParam("maxWidth");
      width_given = true;
    } else if (entry.key == "targetWidth") {
      target_width = value;
      width_given = true;
    } else if (entry.key == "targetVel") {
      speed = value;
    } else if (entry.key == "targetForce") {
      force_limit = value;
    } else {
      return false;
    }
  }
  // Out-of-range widths are clamped, so a targetWidth of 0.2 becomes 0.1.
  target_width_ = std::clamp(target_width, GripperParam("minWidth"), GripperParam("maxWidth"));
  speed_ = std::abs(speed);
  // A force is kept only when no width was given: {targetForce 40} closes to minWidth and reports
  // 40 on arrival, while a width command reports zero.
  force_limit_ = width_given ? 0.0F : force_limit;
  gripper_.force = 0.0F;
  // When the gripper is already at the target it is not moving, so Step returns at once and the
  // force stays zero.
  gripper_.is_moving = gripper_.width != target_width_;
  return true;
}

void DeviceSet::Step(double dt) {
  if (!gripper_.is_moving) {
    return;
  }
  const auto reach = static_cast<float>(speed_ * dt);
  // Each step travels at most speed·dt and at the end adds only the remaining gap; going from 0.1
  // to 0.0 at speed 0.2 with dt 0.1 moves 0.02 per step.
  gripper_.width += std::clamp(target_width_ - gripper_.width, -reach, reach);
  if (gripper_.width == target_width_) {
    gripper_.is_moving = false;
    gripper_.force = force_limit_;
  }
}

}  // namespace zantic::sim
