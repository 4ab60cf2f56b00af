/*
 * Keeps the simulated tools by name along with the name of the active one. The constructor adds
 * the flange tool, which Remove refuses, so removing the active tool moves the selection back to
 * the flange. Also supplies a fixed tool value as a payload calibration result.
 */
#include "zantic/sim/tool_box.hpp"

namespace zantic::sim {

ToolBox::ToolBox() {
  SimTool flange;
  flange.name = kFlange;
  flange.tcp_pose[3] = 1.0F;
  tools_.Add(std::move(flange));
}

bool ToolBox::Remove(const std::string& name) {
  if (name == kFlange || !tools_.Remove(name)) {
    return false;
  }
  if (name == active_) {
    active_ = kFlange;
  }
  return true;
}

bool ToolBox::Switch(const std::string& name) {
  if (tools_.Find(name) == nullptr) {
    return false;
  }
  active_ = name;
  return true;
}

// Dereferences without a check because Switch only selects names that Find knows, and Remove moves
// a removed selection back to the flange.
const SimTool& ToolBox::active() const { return *tools_.Find(active_); }

SimTool PayloadCalibrationResult() {
  return SimTool{"", 1.25F, {0.0F, 0.01F, 0.08F}, {0.004F, 0.004F, 0.002F, 0.0F, 0.0F, 0.0F}, {}};
}

}  // namespace zantic::sim
