#pragma once

#include <cstddef>
#include <string_view>

namespace tinyxml2 {
class XMLElement;
}  // namespace tinyxml2

namespace zantic::uvo_impl {

// Throws std::runtime_error "<tag of scope> The URDF obtained from server has
// an element with more than [64] attributes" when an element of `description`
// carries more than base::kMaxAttributesPerElement
// (base::MostAttributesOfOneElement). Run before the XML reader sees
// the robot's description.
void RequireFewAttributesPerElement(std::string_view description, std::string_view scope);

// Most links that the description of a robot of `dof` joints may list: two
// per joint (the joint's own link and a fixed frame beside it) and 32 more
// fixed frames (base, flange, sensors, tool frames). A robot of at most 15
// joints (Robot refuses more) thus has at most 62.
constexpr std::size_t MaxDescriptionLinks(std::size_t dof) { return 2 * dof + 32; }

// The number of <link> children of a description's element "robot".
std::size_t LinkCount(const tinyxml2::XMLElement& robot);

// Throws std::runtime_error "<tag of scope> The URDF obtained from server
// lists [<links>] links, expecting at most [<MaxDescriptionLinks(dof)>]" when
// `links` is over the bound for a robot of `dof` joints.
void RequireFewLinks(std::size_t links, std::size_t dof, std::string_view scope);

}  // namespace zantic::uvo_impl
