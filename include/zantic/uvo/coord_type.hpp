#pragma once

namespace zantic::uvo {

/// Reference frame of a setting given in Cartesian coordinates.
enum class CoordType : int {
  /// The robot's world frame.
  WORLD = 0,
  /// The frame of the tool centre point.
  TCP = 1,
};

}  // namespace zantic::uvo
