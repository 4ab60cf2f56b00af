#pragma once

#include <string_view>

namespace zantic::uvo_impl {

// Version of this library: shown in the start banner and required, exactly,
// of the robot's uvo server.
inline constexpr std::string_view kClientVersion = "v1.9.4";

// Version required of the robot's qel data service (the text after the first
// ':' of what the service reports).
inline constexpr std::string_view kRequiredQelServerVersion = "v1.4";

}  // namespace zantic::uvo_impl
