/*
 * Checks the version texts reported by the robot's two servers against the versions this library
 * requires.
 */
#include "robot/version_check.hpp"

#include "robot/version.hpp"

namespace zantic::uvo_impl {

bool UvoServerVersionCompatible(std::string_view reported) { return reported == kClientVersion; }

bool QelServerVersionCompatible(std::string_view reported) {
  const auto colon = reported.find(':');
  // For "name:v1.4" only "v1.4" is compared; a later ':' stays part of the version, and text
  // without one is compared whole.
  const std::string_view version = colon == std::string_view::npos ? reported : reported.substr(colon + 1);
  return version == kRequiredQelServerVersion;
}

}  // namespace zantic::uvo_impl
