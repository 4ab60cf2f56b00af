#include "base/xml_attribute_count.hpp"

#include <algorithm>

namespace zantic::base {
namespace {

// Constructs whose text may hold '<', '=' and quotes that are no markup,
// each with the text that ends it.
struct Skipped {
  std::string_view start;
  std::string_view end;
};
constexpr Skipped kSkipped[] = {{"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}, {"<!", ">"}};

// Where the text after the markup that starts at `at` continues, or npos
// when `at` starts a tag.
std::size_t PastSkipped(std::string_view text, std::size_t at) {
  for (const Skipped& skipped : kSkipped) {
    if (text.substr(at).starts_with(skipped.start)) {
      const std::size_t end = text.find(skipped.end, at + skipped.start.size());
      return end == std::string_view::npos ? text.size() : end + skipped.end.size();
    }
  }
  return std::string_view::npos;
}

// Counts the attributes of the tag that begins at `at` into `count`; returns
// where the text after the tag continues.
std::size_t PastTag(std::string_view text, std::size_t at, std::size_t& count) {
  count = 0;
  for (std::size_t i = at + 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '>') {
      return i + 1;
    }
    if (c == '=') {
      ++count;
    } else if (c == '"' || c == '\'') {
      const std::size_t closing = text.find(c, i + 1);
      if (closing == std::string_view::npos) {
        break;
      }
      i = closing;
    }
  }
  return text.size();
}

}  // namespace

std::size_t MostAttributesOfOneElement(std::string_view text) {
  std::size_t most = 0;
  std::size_t at = text.find('<');
  while (at != std::string_view::npos) {
    std::size_t next = PastSkipped(text, at);
    if (next == std::string_view::npos) {
      std::size_t count = 0;
      next = PastTag(text, at, count);
      most = std::max(most, count);
    }
    at = text.find('<', next);
  }
  return most;
}

}  // namespace zantic::base
