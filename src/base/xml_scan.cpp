#include "base/xml_scan.hpp"

#include <algorithm>

namespace zantic::base {
namespace {

// Constructs whose text may hold '<', '=', quotes and "&#" that are no markup,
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

// The longest reach from a "&#" to the ';' after it, over the parts of a text
// fed in their order. Only the first "&#" since the last ';' is followed: the
// ones after it reach the same ';' sooner.
class CharacterReferences {
 public:
  void Feed(std::string_view text, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      if (text[i] == ';') {
        CloseAt(i + 1);
      } else if (open_ == std::string_view::npos && text.substr(i).starts_with("&#")) {
        open_ = i;
      }
    }
  }

  // The longest reach, a reference still open reaching to `end`.
  std::size_t Longest(std::size_t end) {
    CloseAt(end);
    return longest_;
  }

 private:
  void CloseAt(std::size_t end) {
    if (open_ != std::string_view::npos) {
      longest_ = std::max(longest_, end - open_);
      open_ = std::string_view::npos;
    }
  }

  std::size_t open_ = std::string_view::npos;
  std::size_t longest_ = 0;
};

}  // namespace

XmlScan ScanXml(std::string_view text) {
  XmlScan scan;
  CharacterReferences references;
  std::size_t from = 0;
  std::size_t at = text.find('<');
  while (at != std::string_view::npos) {
    std::size_t next = PastSkipped(text, at);
    if (next == std::string_view::npos) {
      std::size_t count = 0;
      next = PastTag(text, at, count);
      scan.most_attributes = std::max(scan.most_attributes, count);
      references.Feed(text, from, next);
    } else {
      references.Feed(text, from, at);
    }
    from = next;
    at = text.find('<', next);
  }
  references.Feed(text, from, text.size());
  scan.longest_character_reference = references.Longest(text.size());
  return scan;
}

}  // namespace zantic::base
