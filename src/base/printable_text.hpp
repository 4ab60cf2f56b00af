#pragma once

#include <cstddef>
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

// Printable bytes of a bracketed name (see Bracketed): ample for a name, a
// file name holding at most 255 bytes.
inline constexpr std::size_t kMaxBracketedName = 256;

// Printable bytes of a bracketed local path: as long as a path may be
// (PATH_MAX, 4096 bytes).
inline constexpr std::size_t kMaxBracketedPath = 4096;

// The printable form of `text` (see EscapeControlCharacters) when it takes at
// most `max_bytes` bytes. A longer one keeps as many whole characters and
// whole escapes as fit into `max_bytes`, followed by " [... cut from <size>
// bytes]" (see CutMarker) with the size of `text` itself, before escaping.
// Only what is kept is escaped: the cost follows `max_bytes`, not the text.
std::string PrintableExcerpt(std::string_view text, std::size_t max_bytes);

// `printable`, a text whose control characters are escaped, cut as CutText
// cuts it and never inside a "\x" escape of two hexadecimal digits: a
// longer text keeps at most `max_bytes` bytes, then the cut marker with the
// size of the whole of `printable`.
std::string CutPrintableText(std::string_view printable, std::size_t max_bytes);

// "[" + `text` + "]", its control characters escaped and cut at `max_bytes`
// printable bytes (see PrintableExcerpt): how an exception message names a
// text that came from elsewhere (a robot's names, a description's values), so
// that printing what() cannot act on the terminal and a text of a megabyte
// gives a message of a few hundred bytes.
std::string Bracketed(std::string_view text, std::size_t max_bytes = kMaxBracketedName);

}  // namespace zantic::base
