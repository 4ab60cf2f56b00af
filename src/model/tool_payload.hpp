#pragma once

#include <Eigen/Core>

#include "model/rbd/transform.hpp"
#include "zantic/uvo/tool_params.hpp"

namespace zantic::uvo_impl {

// How far the norm of a tool's TCP quaternion may lie from 1: a quaternion
// the robot keeps in 32-bit reals is unit to about 1e-6, one typed to three
// or four digits, as (0.707, 0, 0, 0.707), to about 1e-4.
inline constexpr double kUnitQuaternionTolerance = 1e-3;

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
// Ixy, Ixz, Iyz) and used without rotation into the TCP frame, made positive
// semi-definite (rbd::semiDefiniteInertia) where rounding left a principal
// moment below zero. The TCP quaternion is normalised; the all-zero
// quaternion of a record without an orientation stands for no rotation.
// Throws std::runtime_error naming the first faulty field of mass,
// center_of_mass, inertia and tcp_location, every field checked first for
// being finite, then for being in range:
// - "[zantic::uvo::Model] Tool model data from server is not finite:
//   [<field>]" when it holds NaN or an infinity;
// - "[zantic::uvo::Model] Tool model data from server is out of range:
//   [<field>]" for a mass below 0 or beyond the description's bound, a
//   coordinate of the centre of mass or of the TCP position beyond the
//   description's length bound, an inertia entry beyond its bound or an
//   inertia that IsPhysicalInertia refuses, or a TCP quaternion that
//   is neither zero nor of norm 1 within kUnitQuaternionTolerance.
ToolPayload PayloadOf(const uvo::ToolParams& params);

}  // namespace zantic::uvo_impl
