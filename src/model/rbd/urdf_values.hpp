#pragma once

#include <Eigen/Core>
#include <optional>
#include <string_view>

namespace zantic::uvo_impl::rbd::parsers {

/// One finite number in plain decimal or exponent notation (surrounding white
/// space allowed), read the same in every locale; nothing when the text is
/// anything else.
std::optional<double> parseReal(std::string_view text);

/// Exactly three finite numbers separated by white space, read as parseReal
/// reads one; nothing when the text is anything else.
std::optional<Eigen::Vector3d> parseVector3(std::string_view text);

/// The rotation of fixed-axis roll, pitch and yaw angles (rad):
/// Rz(yaw) · Ry(pitch) · Rx(roll). Its columns are the rotated frame's axes.
Eigen::Matrix3d rpyToRotation(const Eigen::Vector3d& rpy);

}  // namespace zantic::uvo_impl::rbd::parsers
