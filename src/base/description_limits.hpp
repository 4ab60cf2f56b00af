#pragma once

#include <cstddef>
#include <string_view>

namespace tinyxml2 {
class XMLElement;
}  // namespace tinyxml2

namespace zantic::base {

// Most attributes that one tag of a robot description may carry, a start
// tag's or an end tag's. A URDF element needs at most six (<inertia>), the
// root a few more for namespace declarations. The XML reader compares each
// attribute of a tag with every one before it, so a tag of many attributes
// costs time in the square of their number: 100,000 attributes would take
// the better part of a minute, 64 take microseconds.
inline constexpr std::size_t kMaxAttributesPerElement = 64;

// Most bytes of one numeric character reference of a robot description, from
// its "&#" to its ';'. The longest a character needs is 12 ("&#x0010FFFF;").
// The XML reader looks for the ';' of each "&#" from where it starts, so
// references without a ';' near them cost time in the square of their
// number: a value of 500,000 "&#" takes seconds to read, with the bound it
// takes milliseconds.
inline constexpr std::size_t kMaxCharacterReferenceBytes = 32;

// Most links that the description of a robot of `dof` joints may list: two
// per joint (the joint's own link and a fixed frame beside it) and 32 more
// fixed frames (base, flange, sensors, tool frames). A robot of at most 15
// joints (Robot refuses more) thus has at most 62.
constexpr std::size_t MaxDescriptionLinks(std::size_t dof) { return 2 * dof + 32; }

// The number of <link> children of a description's element "robot".
std::size_t LinkCount(const tinyxml2::XMLElement& robot);

// Throws std::runtime_error "<tag>The URDF obtained from server lists
// [<links>] links, expecting at most [<MaxDescriptionLinks(dof)>]" when
// `links` is over the bound for a robot of `dof` joints; `tag` is the
// exception's tag with its trailing blank ("[zantic::uvo::Model] ").
void RequireFewLinks(std::size_t links, std::size_t dof, std::string_view tag);

}  // namespace zantic::base
