#pragma once

#include <Eigen/Core>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/rbd/coriolis.hpp"
#include "model/rbd/forward_dynamics.hpp"
#include "model/rbd/jacobian.hpp"
#include "model/rbd/multi_body.hpp"
#include "model/rbd/multi_body_config.hpp"
#include "model/tool_payload.hpp"

namespace zantic::uvo_impl {

// Where a robot joint's coordinate lives in the multibody: the joint index
// and the index within that joint's parameters.
using Coordinate = std::pair<std::uint32_t, std::uint32_t>;

// Everything a reload builds: the multibody, its configuration, the map from
// the robot's joint order to the multibody's coordinates, and the solvers of
// the queries, sized once so that a query allocates nothing of its own.
struct ModelState {
  explicit ModelState(rbd::MultiBody multibody);

  rbd::MultiBody multibody;
  rbd::MultiBodyConfig configuration;
  // Entry i belongs to the robot's joint i.
  std::vector<Coordinate> coordinates;
  rbd::ForwardDynamics dynamics;
  rbd::Coriolis coriolis;
  // One per body, in body order, for the link's frame origin.
  std::vector<rbd::Jacobian> jacobians;
};

// Builds the model of the description `urdf` for a robot of `dof` joints
// under `gravity` (the gravitational acceleration, m/s², world frame), with
// `tool` fixed to the link "flange" as the body "tool" by the joint
// "tool_joint" when given. The configuration is the zero posture with its
// kinematics evaluated. The description is checked before anything is built
// (ReadBuildableDescription: attributes per element, link and joint counts,
// magnitudes). Throws those checks' exceptions, the description reader's
// std::runtime_error, std::logic_error (tag "[zantic::uvo::Model]") when the
// coordinate count differs from `dof`, std::out_of_range when a tool is given
// and there is no link "flange", std::runtime_error when a link "tool" or a
// joint "tool_joint" exists already.
std::unique_ptr<ModelState> BuildModelState(const std::string& urdf, std::uint32_t dof, const Eigen::Vector3d& gravity,
                                            const std::optional<ToolPayload>& tool);

}  // namespace zantic::uvo_impl
