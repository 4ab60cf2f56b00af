#pragma once

#include <span>
#include <string>
#include <string_view>

namespace zantic::base {

// Substitutes the placeholders of a log format: "{...}" takes the next
// argument (whatever stands between the braces), "{{" and "}}" are escapes
// for a single brace, unmatched braces stay as they are, placeholders beyond
// the last argument produce nothing and surplus arguments are ignored.
// Arguments are inserted verbatim; their braces are not scanned again.
std::string FormatMessage(std::string_view format, std::span<const std::string> args);

}  // namespace zantic::base
