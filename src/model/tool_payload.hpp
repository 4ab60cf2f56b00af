#pragma once

#include <Eigen/Core>

#include "model/rbd/transform.hpp"
#include "zantic/uvo/tool_params.hpp"

namespace zantic::uvo_impl {

// A mounted tool as the model attaches it: mass (kg), inertia about the
// centre of mass (kg·m²), centre of mass in the TCP frame (m) and the TCP
// frame seen from the flange.
struct ToolPayload {
  double mass = 0.0;
  Eigen::Matrix3d inertia = Eigen::Matrix3d::Zero();
  Eigen::Vector3d center_of_mass = Eigen::Vector3d::Zero();
  base::Transform tcp;
};

// The payload of the robot's tool record: the centre of mass moved from the
// flange frame into the TCP frame, the inertia assembled from (Ixx, Iyy, Izz,
// Ixy, Ixz, Iyz) and used as it is, without rotation into the TCP frame.
// Throws std::runtime_error "[zantic::uvo::Model] Tool model data from server
// is not finite: [<field>]" when the mass, the centre of mass, the inertia or
// the TCP pose holds NaN or an infinity, which would spoil every dynamics
// query.
ToolPayload PayloadOf(const uvo::ToolParams& params);

}  // namespace zantic::uvo_impl
