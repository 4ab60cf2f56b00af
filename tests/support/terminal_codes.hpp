#pragma once

#include <string>

#include "repeated_text.hpp"

namespace zantic::test {

/// 900,000 bytes of a terminal's screen-clearing code, as a hostile robot may
/// send for a name.
inline std::string TerminalCodes() { return Repeated("\x1b[2J", 900'000 / 4); }

/// How a refusal brackets TerminalCodes(): 36 codes of seven printable bytes,
/// then the escape of the next ESC, fill the 256 bytes of a name.
inline std::string TerminalCodesBracketed() {
  return std::string("[").append(Repeated("\\x1B[2J", 36)).append("\\x1B [... cut from 900000 bytes]]");
}

}  // namespace zantic::test
