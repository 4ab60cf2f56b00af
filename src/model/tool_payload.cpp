/*
 * Validates a tool record and converts it into a ToolPayload. The four fields are checked for
 * finiteness first, then for range, and the first failure throws. The TCP pose is then built with
 * a normalised quaternion, the centre of mass is moved from the flange frame into the TCP frame,
 * and the inertia has any negative principal moments clipped.
 */
#include "model/tool_payload.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <stdexcept>
#include <string>

#include "model/description_checks.hpp"
#include "model/physical_inertia.hpp"
#include "model/rbd/spatial.hpp"
#include "robot/request_errors.hpp"

namespace zantic::uvo_impl {
namespace {

// Throws for the first failing check; `field` is the record field named in brackets in the
// message.
void Require(bool holds, const char* problem, const char* field) {
  if (!holds) {
    throw std::runtime_error(
        Tagged("Model", std::string("Tool model data from server is ") + problem + ": [" + field + "]"));
  }
}

bool AllFinite(std::span<const double> values) {
  return std::all_of(values.begin(), values.end(), [](double value) { return std::isfinite(value); });
}

bool AllWithin(std::span<const double> values, double bound) {
  return std::all_of(values.begin(), values.end(), [bound](double value) { return std::abs(value) <= bound; });
}

// The record's inertia, listed Ixx, Iyy, Izz, Ixy, Ixz, Iyz.
Eigen::Matrix3d InertiaOf(const std::array<double, 6>& i) {
  // The record's order Ixx, Iyy, Izz, Ixy, Ixz, Iyz, indices 0 to 5, is rearranged into
  // inertiaMatrix's order Ixx, Ixy, Ixz, Iyy, Iyz, Izz.
  return rbd::inertiaMatrix(i[0], i[3], i[4], i[1], i[5], i[2]);
}

// The norm of the TCP quaternion (qw, qx, qy, qz) of `pose`, without
// overflow or underflow on the way.
double QuaternionNorm(const std::array<double, 7>& pose) {
  // stableNorm scales before squaring, so components such as 1e200 give a finite norm instead of
  // infinity, and tiny ones do not vanish.
  return Eigen::Vector4d(pose[3], pose[4], pose[5], pose[6]).stableNorm();
}

bool IsUnitOrZeroQuaternion(const std::array<double, 7>& pose) {
  const double norm = QuaternionNorm(pose);
  // The zero quaternion is accepted. A typed (0.707, 0, 0, 0.707) has norm about 0.99985 and
  // passes the tolerance.
  return norm == 0.0 || std::abs(norm - 1.0) <= kUnitQuaternionTolerance;
}

// `pose` with its quaternion scaled to unit length; the zero quaternion stays.
std::array<double, 7> WithUnitQuaternion(std::array<double, 7> pose) {
  const double norm = QuaternionNorm(pose);
  if (norm > 0.0) {
    // Only qw, qx, qy and qz (entries 3 to 6) are divided; the position is untouched.
    std::for_each(pose.begin() + 3, pose.end(), [norm](double& value) { value /= norm; });
  }
  return pose;
}

}  // namespace

ToolPayload PayloadOf(const uvo::ToolParams& params) {
  // All finiteness checks come before any range check, so a NaN, which would also fail every
  // comparison below, is reported as not finite.
  Require(AllFinite({&params.mass, 1}), "not finite", "mass");
  Require(AllFinite(params.center_of_mass), "not finite", "center_of_mass");
  Require(AllFinite(params.inertia), "not finite", "inertia");
  Require(AllFinite(params.tcp_location), "not finite", "tcp_location");

  const Eigen::Matrix3d inertia = InertiaOf(params.inertia);
  // Only the first three entries of tcp_location are the position that the length bound applies
  // to.
  const std::span<const double> tcp_position(params.tcp_location.data(), 3);
  Require(params.mass >= 0.0 && params.mass <= kMaxDescriptionMass, "out of range", "mass");
  Require(AllWithin(params.center_of_mass, kMaxDescriptionLength), "out of range", "center_of_mass");
  Require(AllWithin(params.inertia, kMaxDescriptionInertia) && IsPhysicalInertia(inertia), "out of range", "inertia");
  Require(AllWithin(tcp_position, kMaxDescriptionLength) && IsUnitOrZeroQuaternion(params.tcp_location), "out of range",
          "tcp_location");

  ToolPayload payload;
  payload.mass = params.mass;
  // A zero quaternion stays zero after normalising, and Transform turns it into the identity
  // rotation.
  payload.tcp = base::Transform(WithUnitQuaternion(params.tcp_location));
  const Eigen::Vector3d com(params.center_of_mass[0], params.center_of_mass[1], params.center_of_mass[2]);
  // The TCP transform maps TCP coordinates into the flange frame, so its inverse carries the
  // flange-frame centre of mass into the TCP frame.
  payload.center_of_mass = payload.tcp.inverse() * com;
  // Runs after IsPhysicalInertia has accepted the matrix, clipping any negative principal moments
  // that are left.
  payload.inertia = rbd::semiDefiniteInertia(inertia);
  return payload;
}

}  // namespace zantic::uvo_impl
