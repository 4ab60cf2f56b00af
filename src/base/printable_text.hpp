#pragma once

#include <string>
#include <string_view>

namespace zantic::base {

// `text` made safe to print on a terminal: every control character is
// replaced by visible "\x" escapes with two upper-case hexadecimal digits per
// byte, so that a text received from elsewhere can neither move the cursor,
// clear the screen nor forge a line. Control characters are the C0 bytes
// (below 0x20), 0x7F, and the C1 controls U+0080 to U+009F, both in their
// two-byte UTF-8 form (0xC2 0x80 to 0xC2 0x9F, escaped as two bytes) and as
// a lone byte 0x80 to 0x9F that belongs to no well-formed UTF-8 sequence.
// Every other byte, well-formed UTF-8 sequences included, stays as it is.
std::string EscapeControlCharacters(std::string_view text);

// Whether `text` holds a control character, as EscapeControlCharacters
// counts them.
bool ContainsControlCharacters(std::string_view text);

// "[" + `text` + "]", its control characters escaped: how an exception
// message names a text that came from elsewhere (a robot's names, a
// description's values), so that printing what() cannot act on the terminal.
std::string Bracketed(std::string_view text);

}  // namespace zantic::base
