#pragma once

#include <array>
#include <string>
#include <vector>

#include "zantic/sim/named_items.hpp"

namespace zantic::sim {

/// A tool as the robot stores it, with 32-bit values as on the wire.
struct SimTool {
  std::string name;
  float mass = 0.0F;
  std::array<float, 3> center_of_mass{};
  /// Ixx, Iyy, Izz, Ixy, Ixz, Iyz.
  std::array<float, 6> inertia{};
  /// TCP pose relative to the flange: x, y, z, qw, qx, qy, qz.
  std::array<float, 7> tcp_pose{};
};

/// The result of the robot's payload identification: what the calibration
/// plans would have measured of the mounted tool.
SimTool PayloadCalibrationResult();

/// The robot's tools: the built-in "Flange", which can never be removed, and
/// those added later; one of them is active. Not thread-safe.
class ToolBox {
 public:
  static constexpr const char* kFlange = "Flange";

  /// Only "Flange", active, with the identity TCP pose.
  ToolBox();

  /// Adds a tool; false when the name is taken.
  bool Add(SimTool tool) { return tools_.Add(std::move(tool)); }
  /// Replaces the tool of the same name; false when there is none.
  bool Update(SimTool tool) { return tools_.Update(std::move(tool)); }
  /// Removes a tool; refuses "Flange" and unknown names. Removing the active
  /// tool makes "Flange" active.
  bool Remove(const std::string& name);
  /// Makes the named tool active; false when it does not exist.
  bool Switch(const std::string& name);

  /// The active tool.
  const SimTool& active() const;
  /// The tool called `name`, or null.
  const SimTool* Find(const std::string& name) const { return tools_.Find(name); }
  /// Tool names, "Flange" first, then in the order they were added.
  std::vector<std::string> Names() const { return tools_.Names(); }

  /// What the payload identification reports (command 37); a test may
  /// replace it.
  SimTool identified_payload = PayloadCalibrationResult();

 private:
  NamedItems<SimTool> tools_;
  std::string active_ = kFlange;
};

}  // namespace zantic::sim
