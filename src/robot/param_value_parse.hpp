#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "zantic/uvo/param_value.hpp"

namespace zantic::uvo_impl {

/// Number of words that make up one Coord in a reply: 3 position and 3
/// orientation values, 2 reference frame names, 7 + 6 reference joint values.
inline constexpr std::size_t kElementsPerCoord = 21;

/// The words of a reply value by their position in it: the numbers (ints
/// converted) and the texts.
using NumberWords = std::map<std::size_t, double>;
using TextWords = std::map<std::size_t, std::string>;

/// Reads `total` words, numbers and texts, as Coord values, one per group of
/// kElementsPerCoord: one group gives a Coord, any other count a list of Coord.
/// @throws std::logic_error  The words do not cover positions 0 to `total` - 1
///         once each ("Duplicate index keys exist"), or `total` is not a
///         multiple of kElementsPerCoord.
/// @throws std::out_of_range  "map::at" for a word of the wrong kind in a group.
uvo::ParamValue ValuesToCoord(const NumberWords& numbers, const TextWords& texts, std::size_t total);

}  // namespace zantic::uvo_impl
