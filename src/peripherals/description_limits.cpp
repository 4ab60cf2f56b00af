/*
 * Bounds a robot description before and after it is parsed. The attribute count is checked on the
 * raw text, and the link count on the parsed <robot> element against a limit scaled by the joint
 * count.
 */
#include "peripherals/description_limits.hpp"

#include <tinyxml2.h>

#include <stdexcept>
#include <string>

#include "base/xml_attribute_count.hpp"
#include "robot/request_errors.hpp"

namespace zantic::uvo_impl {

void RequireFewAttributesPerElement(std::string_view description, std::string_view scope) {
  if (base::MostAttributesOfOneElement(description) > base::kMaxAttributesPerElement) {
    throw std::runtime_error(Tagged(scope, "The URDF obtained from server has an element with more than [" +
                                               std::to_string(base::kMaxAttributesPerElement) + "] attributes"));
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
  // For a robot of 6 joints the limit is 2 * 6 + 32 = 44, so a description with 45 links throws.
  if (links > MaxDescriptionLinks(dof)) {
    throw std::runtime_error(Tagged(scope, "The URDF obtained from server lists [" + std::to_string(links) +
                                               "] links, expecting at most [" +
                                               std::to_string(MaxDescriptionLinks(dof)) + "]"));
  }
}

}  // namespace zantic::uvo_impl
