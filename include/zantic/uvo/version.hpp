#pragma once

#include <string_view>

/// @file
/// Version of the library: the client version it announces to the robot, and
/// the version of its CMake and pkg-config packages. The three numbers below
/// are the one place where the version is written down.

/// Major version: changes when the interface breaks.
#define ZANTIC_UVO_VERSION_MAJOR 1
/// Minor version.
#define ZANTIC_UVO_VERSION_MINOR 9
/// Patch version.
#define ZANTIC_UVO_VERSION_PATCH 4

/// @cond INTERNAL
#define ZANTIC_UVO_VERSION_TEXT_OF(major, minor, patch) #major "." #minor "." #patch
#define ZANTIC_UVO_VERSION_TEXT_EXPANDED(major, minor, patch) ZANTIC_UVO_VERSION_TEXT_OF(major, minor, patch)
/// @endcond

/// The version as a string literal, "major.minor.patch" ("1.9.4").
#define ZANTIC_UVO_VERSION_TEXT \
  ZANTIC_UVO_VERSION_TEXT_EXPANDED(ZANTIC_UVO_VERSION_MAJOR, ZANTIC_UVO_VERSION_MINOR, ZANTIC_UVO_VERSION_PATCH)

namespace zantic::uvo {

/// Major version of the library the program was compiled against.
inline constexpr int kVersionMajor = ZANTIC_UVO_VERSION_MAJOR;
/// Minor version of the library the program was compiled against.
inline constexpr int kVersionMinor = ZANTIC_UVO_VERSION_MINOR;
/// Patch version of the library the program was compiled against.
inline constexpr int kVersionPatch = ZANTIC_UVO_VERSION_PATCH;
/// The version as text, "major.minor.patch" ("1.9.4").
inline constexpr std::string_view kVersion = ZANTIC_UVO_VERSION_TEXT;

}  // namespace zantic::uvo
