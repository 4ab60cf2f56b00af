#pragma once

#include <string_view>

#include "zantic/uvo/version.hpp"

namespace zantic::uvo_impl {

// Version of this library ("v" and the package version, v1.9.4): shown in
// the start banner and required, exactly, of the robot's uvo server.
inline constexpr std::string_view kClientVersion = "v" ZANTIC_UVO_VERSION_TEXT;

// Version required of the robot's qel data service (the text after the first
// ':' of what the service reports).
inline constexpr std::string_view kRequiredQelServerVersion = "v1.4";

}  // namespace zantic::uvo_impl
