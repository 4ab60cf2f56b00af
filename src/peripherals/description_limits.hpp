#pragma once

#include <cstddef>
#include <string_view>

namespace tinyxml2 {
class XMLElement;
}  // namespace tinyxml2

namespace zantic::uvo_impl {

// Most attributes that one element of a robot description may carry. A URDF
// element needs at most six (<inertia>), the root a few more for namespace
// declarations. The XML reader compares each attribute of an element with
// every one before it, so an element of many attributes costs time in the
// square of their number: 100,000 attributes would take the better part of
// a minute, 64 take microseconds.
inline constexpr std::size_t kMaxAttributesPerElement = 64;

// The most attributes that one element of the XML text `description` carries:
// a linear scan that counts the '=' outside quoted values in each start tag,
// skipping comments, CDATA sections, declarations and end tags. The XML
// reader gives every attribute exactly one '=', so the count is never below
// what the reader would see, whether or not the text is well-formed.
std::size_t MostAttributesOfOneElement(std::string_view description);

// Throws std::runtime_error "<tag of scope> The URDF obtained from server has
// an element with more than [64] attributes" when an element of `description`
// carries more than kMaxAttributesPerElement. Run before the XML reader sees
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
