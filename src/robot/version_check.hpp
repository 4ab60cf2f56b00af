#pragma once

#include <string_view>

namespace zantic::uvo_impl {

// Whether the robot's uvo server reports exactly the version of this library.
bool UvoServerVersionCompatible(std::string_view reported);

// Whether the robot's qel data service reports the required version: the text
// after its first ':' ("name:v1.4"), or the whole text when it has no ':'.
bool QelServerVersionCompatible(std::string_view reported);

}  // namespace zantic::uvo_impl
