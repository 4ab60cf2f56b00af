#include "base/printable_text.hpp"

namespace zantic::base {
namespace {

bool IsControlCharacter(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

}  // namespace

std::string EscapeControlCharacters(std::string_view text) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::string printable;
  printable.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsControlCharacter(byte)) {
      printable += "\\x";
      printable += kHexDigits[byte >> 4];
      printable += kHexDigits[byte & 0x0F];
    } else {
      printable += c;
    }
  }
  return printable;
}

}  // namespace zantic::base
