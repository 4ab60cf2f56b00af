#pragma once

#include <cstddef>
#include <string_view>

namespace zantic::base {

// Most attributes that one element of a robot description may carry. A URDF
// element needs at most six (<inertia>), the root a few more for namespace
// declarations. The XML reader compares each attribute of an element with
// every one before it, so an element of many attributes costs time in the
// square of their number: 100,000 attributes would take the better part of
// a minute, 64 take microseconds.
inline constexpr std::size_t kMaxAttributesPerElement = 64;

// The most attributes that one element of the XML text `text` carries: a
// linear scan that counts the '=' outside quoted values in each start tag,
// skipping comments, CDATA sections, declarations and end tags. The XML
// reader gives every attribute exactly one '=', so the count is never below
// what the reader would see, whether or not the text is well-formed.
std::size_t MostAttributesOfOneElement(std::string_view text);

}  // namespace zantic::base
