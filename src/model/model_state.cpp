/*
 * Builds the model state from a robot's description text. ReadBuildableDescription checks and
 * parses the text. When there is a tool, a fixed "tool" body is hung from "flange" at the TCP. The
 * configuration, the dynamics, the Coriolis solver and one Jacobian per body are all built from
 * the resulting multibody. BuildModelState then maps generalized coordinates to joint slots, sets
 * gravity and runs forward kinematics once, so queries work before any Update.
 */
#include "model/model_state.hpp"

#include <stdexcept>

#include "model/description_checks.hpp"
#include "model/rbd/kinematics.hpp"
#include "model/rbd/urdf_parser.hpp"
#include "robot/request_errors.hpp"

namespace zantic::uvo_impl {
namespace {

constexpr const char* kScope = "Model";

// The tool's body, with its inertia moved to the body's origin, the TCP.
rbd::Body ToolBody(const ToolPayload& tool) {
  // inertiaToOrigin moves the inertia from the center of mass to the body's origin; the identity
  // rotation keeps it in the TCP frame's axes.
  const Eigen::Matrix3d at_origin =
      rbd::inertiaToOrigin(tool.inertia, tool.mass, tool.center_of_mass, Eigen::Matrix3d::Identity());
  // The second argument is the first moment of mass, mass times center of mass.
  return rbd::Body(rbd::RBInertia(tool.mass, tool.mass * tool.center_of_mass, at_origin), "tool");
}

rbd::MultiBody AttachTool(rbd::parsers::ParserResult& parsed, const ToolPayload& tool) {
  parsed.mbg.addBody(ToolBody(tool));
  // A fixed joint adds no degree of freedom, so the count check in CoordinatesOf still holds.
  parsed.mbg.addJoint(rbd::Joint(rbd::Joint::Fixed, Eigen::Vector3d::Zero(), "tool_joint"));
  const Eigen::Matrix4d& tcp = tool.tcp.matrix();
  // The rotation is transposed into PTransform's convention.
  const rbd::PTransform flange_to_tcp(tcp.topLeftCorner<3, 3>().transpose(), tcp.topRightCorner<3, 1>());
  parsed.mbg.linkBodies("flange", flange_to_tcp, "tool", "tool_joint");
  // The multibody is rebuilt from the graph with the same root body.
  return parsed.mbg.makeMultiBody(parsed.mb.body(0).name());
}

std::vector<Coordinate> CoordinatesOf(const rbd::MultiBodyConfig& configuration, std::uint32_t dof) {
  std::vector<Coordinate> coordinates;
  // Joints with no coordinates add nothing. For example, q sizes {0, 1, 1, 0} give (1, 0) and (2,
  // 0).
  for (std::size_t joint = 0; joint < configuration.q.size(); ++joint) {
    for (std::size_t position = 0; position < configuration.q[joint].size(); ++position) {
      coordinates.emplace_back(static_cast<std::uint32_t>(joint), static_cast<std::uint32_t>(position));
    }
  }
  if (coordinates.size() != dof) {
    throw std::logic_error(
        Tagged(kScope, "Failed to find mapping from generalized coordinates to dynamics engine's joint indices"));
  }
  return coordinates;
}

}  // namespace

ModelState::ModelState(rbd::MultiBody built)
    : multibody(std::move(built)),
      configuration(multibody),
      dynamics(multibody),
      coriolis(multibody) {
  // There is one Jacobian per body, in body order, so a body's index selects its Jacobian.
  jacobians.reserve(static_cast<std::size_t>(multibody.nrBodies()));
  for (const rbd::Body& body : multibody.bodies()) {
    jacobians.emplace_back(multibody, body.name());
  }
}

std::unique_ptr<ModelState> BuildModelState(const std::string& urdf, std::uint32_t dof, const Eigen::Vector3d& gravity,
                                            const std::optional<ToolPayload>& tool) {
  rbd::parsers::ParserResult parsed = ReadBuildableDescription(urdf, dof);
  // Without a tool, the parsed multibody is used as it is.
  auto state = std::make_unique<ModelState>(tool ? AttachTool(parsed, *tool) : std::move(parsed.mb));
  state->coordinates = CoordinatesOf(state->configuration, dof);
  // The configuration holds the negated vector: a gravity of (0, 0, -9.81) is stored as (0, 0,
  // 9.81).
  state->configuration.gravity = -gravity;
  // Pose and the Jacobians can then answer at the initial configuration before any Update.
  rbd::forwardKinematics(state->multibody, state->configuration);
  rbd::forwardVelocity(state->multibody, state->configuration);
  return state;
}

}  // namespace zantic::uvo_impl
