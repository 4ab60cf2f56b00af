#pragma once

#include <string>
#include <string_view>

namespace zantic::base {

// `text` made safe to print on a terminal: every control character (a byte
// below 0x20, and 0x7F) is replaced by a visible "\x" escape with two upper-
// case hexadecimal digits, so that a text received from elsewhere can neither
// move the cursor, clear the screen nor forge a line. Every other byte, UTF-8
// sequences included, stays as it is.
std::string EscapeControlCharacters(std::string_view text);

}  // namespace zantic::base
