#include "peripherals/description_limits.hpp"

#include <tinyxml2.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "robot/request_errors.hpp"

namespace zantic::uvo_impl {
namespace {

// Constructs whose text may hold '<', '=' and quotes that are no markup,
// each with the text that ends it.
struct Skipped {
  std::string_view start;
  std::string_view end;
};
constexpr Skipped kSkipped[] = {{"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}, {"<!", ">"}, {"</", ">"}};

// Where the text after the markup that starts at `at` continues, or npos
// when `at` starts a start tag.
std::size_t PastSkipped(std::string_view text, std::size_t at) {
  for (const Skipped& skipped : kSkipped) {
    if (text.substr(at).starts_with(skipped.start)) {
      const std::size_t end = text.find(skipped.end, at + skipped.start.size());
      return end == std::string_view::npos ? text.size() : end + skipped.end.size();
    }
  }
  return std::string_view::npos;
}

// Counts the attributes of the start tag that begins at `at` into `count`;
// returns where the text after the tag continues.
std::size_t PastStartTag(std::string_view text, std::size_t at, std::size_t& count) {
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

std::size_t MostAttributesOfOneElement(std::string_view description) {
  std::size_t most = 0;
  std::size_t at = description.find('<');
  while (at != std::string_view::npos) {
    std::size_t next = PastSkipped(description, at);
    if (next == std::string_view::npos) {
      std::size_t count = 0;
      next = PastStartTag(description, at, count);
      most = std::max(most, count);
    }
    at = description.find('<', next);
  }
  return most;
}

void RequireFewAttributesPerElement(std::string_view description, std::string_view scope) {
  if (MostAttributesOfOneElement(description) > kMaxAttributesPerElement) {
    throw std::runtime_error(Tagged(scope, "The URDF obtained from server has an element with more than [" +
                                               std::to_string(kMaxAttributesPerElement) + "] attributes"));
  }
}

std::size_t LinkCount(const tinyxml2::XMLElement& robot) {
  std::size_t count = 0;
  for (const auto* link = robot.FirstChildElement("link"); link != nullptr; link = link->NextSiblingElement("link")) {
    ++count;
  }
  return count;
}

void RequireFewLinks(std::size_t links, std::size_t dof, std::string_view scope) {
  if (links > MaxDescriptionLinks(dof)) {
    throw std::runtime_error(Tagged(scope, "The URDF obtained from server lists [" + std::to_string(links) +
                                               "] links, expecting at most [" +
                                               std::to_string(MaxDescriptionLinks(dof)) + "]"));
  }
}

}  // namespace zantic::uvo_impl
