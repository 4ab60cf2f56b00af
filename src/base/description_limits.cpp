/*
 * Counts the link children of a robot description and refuses a count above MaxDescriptionLinks
 * for the robot's joints.
 */
#include "base/description_limits.hpp"

#include <tinyxml2.h>

#include <stdexcept>
#include <string>

namespace zantic::base {

std::size_t LinkCount(const tinyxml2::XMLElement& robot) {
  std::size_t count = 0;
  // Counts only direct children named "link"; deeper elements are not counted.
  for (const auto* link = robot.FirstChildElement("link"); link != nullptr; link = link->NextSiblingElement("link")) {
    ++count;
  }
  return count;
}

void RequireFewLinks(std::size_t links, std::size_t dof, std::string_view tag) {
  // For example, dof 6 allows 2 * 6 + 32 = 44 links, so 45 links throws naming [45] and [44].
  if (links > MaxDescriptionLinks(dof)) {
    throw std::runtime_error(std::string(tag) + "The URDF obtained from server lists [" + std::to_string(links) +
                             "] links, expecting at most [" + std::to_string(MaxDescriptionLinks(dof)) + "]");
  }
}

}  // namespace zantic::base
