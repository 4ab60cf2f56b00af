#pragma once

#include <cstddef>
#include <string_view>

namespace zantic::base {

// The most attributes that one tag of the XML text `text` carries: a linear
// scan that counts the '=' outside quoted values in each tag, start tag or
// end tag, skipping comments, CDATA sections and declarations. The XML reader
// reads attributes on an end tag as it does on a start tag ("</link a='1'>"
// is accepted), and gives every attribute exactly one '=', so the count is
// never below what the reader would see, whether or not the text is
// well-formed.
std::size_t MostAttributesOfOneElement(std::string_view text);

}  // namespace zantic::base
