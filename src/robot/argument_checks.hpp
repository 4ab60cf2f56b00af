#pragma once

#include <cstddef>
#include <string_view>

// The argument and mode checks that many operations share, each throwing with
// the tag of `scope` ("Robot::SetJointImpedance", "Safety::SetJointPositionLimits").
namespace zantic::uvo_impl {

// Throws std::invalid_argument "<tag> Size of input vector [<name>] does not
// match robot DoF".
[[noreturn]] void ThrowDoFSizeMismatch(std::string_view scope, std::string_view name);

// Throws what ThrowDoFSizeMismatch throws unless `size` equals `dof`.
void RequireDoFSize(std::size_t size, std::size_t dof, std::string_view scope, std::string_view name);

// Throws std::invalid_argument "<tag> Input parameter [<name>] contains value
// outside the valid range".
[[noreturn]] void ThrowValueOutsideRange(std::string_view scope, std::string_view name);

// Throws std::invalid_argument "<tag> Input parameter [<name>] contains a
// zero byte" when `text` holds one. A text goes into a request as a C string,
// cut at its first zero byte: the robot would get another text than the
// caller gave.
void RequireNoZeroByte(std::string_view text, std::string_view scope, std::string_view name);

// Throws std::logic_error "<tag> Robot is not in IDLE mode" unless the mode
// number `mode` is IDLE's.
void RequireIdleMode(int mode, std::string_view scope);

}  // namespace zantic::uvo_impl
