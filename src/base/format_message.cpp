/*
 * Fills log format placeholders in one left-to-right pass, copying the other characters as they
 * are.
 */
#include "base/format_message.hpp"

namespace zantic::base {

std::string FormatMessage(std::string_view format, std::span<const std::string> args) {
  std::string result;
  result.reserve(format.size());
  std::size_t next_arg = 0;
  std::size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    // A brace doubled by the same brace is an escape, so "{{" yields "{".
    const bool doubled = i + 1 < format.size() && format[i + 1] == c;
    if (c == '{' && doubled) {
      result += '{';
      i += 2;
    } else if (c == '{') {
      // Without a later "}", the "{" is copied as a literal character.
      const std::size_t close = format.find('}', i);
      if (close == std::string_view::npos) {
        result += '{';
        ++i;
        continue;
      }
      // Past the last argument the placeholder is simply dropped; for example, "x{}{{" with no
      // arguments gives "x{".
      if (next_arg < args.size()) {
        result += args[next_arg++];
      }
      i = close + 1;
    } else if (c == '}' && doubled) {
      result += '}';
      i += 2;
    } else {
      result += c;
      ++i;
    }
  }
  return result;
}

}  // namespace zantic::base
