#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zantic/uvo/param_value.hpp"

namespace zantic::uvo_impl {

/// Named parameter values, ordered by name (byte-wise).
using ParamMap = std::map<std::string, uvo::ParamValue>;

/// The parameter list of a request: "name = value" for every entry in name
/// order, separated by ", "; the empty text for an empty map.
/// @throws std::invalid_argument  A value has no text form (see ParamToString).
std::string ParamListText(const ParamMap& params);

/// Throws std::invalid_argument "<tag> Input parameter [<map_name>] contains
/// a zero byte" when a name of `params`, or a text that one of its values
/// holds (a text, a list of texts, the frame names of a Coord), holds one.
void RequireNoZeroByte(const ParamMap& params, std::string_view scope, std::string_view map_name);

/// Throws std::length_error "<tag> Input map [<map_name>] is too long to
/// transmit (requires <length>/10000 bytes of bandwidth)" when `request_text`
/// does not fit into a request.
void RequireTransmittable(std::string_view request_text, std::string_view scope, std::string_view map_name);

/// One reply entry "name = value" cut at its first '=': the name is what
/// stands before the character in front of the '=', the value text all that
/// follows the '='. An entry without '=' is name and value text at once; an
/// entry that begins with '=' is the name as a whole.
std::pair<std::string, std::string> SplitEntry(const std::string& entry);

/// The names of a reply's entries, as SplitEntry cuts them; their value
/// texts are not read.
std::set<std::string> NamesOfEntries(const std::vector<std::string>& entries);

/// The values of a reply's entries by name; of several entries of one name
/// the first counts.
/// @throws  What ParseParamValue throws for any entry's value text.
ParamMap ParamsOfEntries(const std::vector<std::string>& entries);

}  // namespace zantic::uvo_impl
