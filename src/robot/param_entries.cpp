/*
 * Handles parameter maps on their way to and from the robot's text requests. It refuses zero bytes
 * in names and in every text a value holds, renders a map as "name = value" entries joined by
 * commas, refuses a request text longer than the message allows, and parses entries back into
 * names or a map. SplitEntry is the one parser, shared by NamesOfEntries and ParamsOfEntries.
 */
#include "robot/param_entries.hpp"

#include <algorithm>
#include <stdexcept>
#include <type_traits>
#include <variant>

#include "msgs/uvo_msgs/msg/RPCRequest.hpp"
#include "robot/argument_checks.hpp"
#include "robot/request_errors.hpp"

namespace zantic::uvo_impl {
namespace {

constexpr std::string_view kAssignment = " = ";
constexpr std::string_view kEntrySeparator = ", ";

// Calls `visit` with every text that `value` holds.
template <class Visit>
void ForEachText(const uvo::ParamValue& value, Visit&& visit) {
  // A Coord holds text only in its reference frames, so those are what is visited for a Coord.
  const auto visit_frames = [&](const uvo::Coord& coord) {
    for (const std::string& frame : coord.ref_frame) {
      visit(frame);
    }
  };
  std::visit(
      [&](const auto& alternative) {
        using T = std::decay_t<decltype(alternative)>;
        // Alternatives that are not one of these four text-bearing types visit nothing.
        if constexpr (std::is_same_v<T, std::string>) {
          visit(alternative);
        } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
          std::for_each(alternative.begin(), alternative.end(), visit);
        } else if constexpr (std::is_same_v<T, uvo::Coord>) {
          visit_frames(alternative);
        } else if constexpr (std::is_same_v<T, std::vector<uvo::Coord>>) {
          std::for_each(alternative.begin(), alternative.end(), visit_frames);
        }
      },
      value);
}

}  // namespace

void RequireNoZeroByte(const ParamMap& params, std::string_view scope, std::string_view map_name) {
  for (const auto& [name, value] : params) {
    // The name is checked before any text of its value, and the first zero byte found throws.
    RequireNoZeroByte(name, scope, map_name);
    ForEachText(value, [&](const std::string& text) { RequireNoZeroByte(text, scope, map_name); });
  }
}

std::string ParamListText(const ParamMap& params) {
  std::string text;
  for (const auto& [name, value] : params) {
    // The separator goes only between entries, so an empty map gives an empty text.
    if (!text.empty()) {
      text.append(kEntrySeparator);
    }
    text.append(name).append(kAssignment).append(uvo::ParamToString(value));
  }
  return text;
}

void RequireTransmittable(std::string_view request_text, std::string_view scope, std::string_view map_name) {
  constexpr std::size_t kLimit = uvo_msgs::msg::kMaxCommandTextLength;
  // A text of exactly the limit passes. The error reports both the required size and the limit in
  // bytes.
  if (request_text.size() > kLimit) {
    throw std::length_error(Tagged(scope, std::string("Input map [")
                                              .append(map_name)
                                              .append("] is too long to transmit (requires ")
                                              .append(std::to_string(request_text.size()))
                                              .append("/")
                                              .append(std::to_string(kLimit))
                                              .append(" bytes of bandwidth)")));
  }
}

std::pair<std::string, std::string> SplitEntry(const std::string& entry) {
  const std::size_t equals = entry.find('=');
  if (equals == std::string::npos) {
    // Without '=', the whole entry is both the name and the value text.
    return {entry, entry};
  }
  // The name stops one character before '=', so "gain = 2" gives the name "gain" and the value
  // text " 2". An entry that starts with '=' keeps the whole entry as its name.
  std::string name = equals == 0 ? entry : entry.substr(0, equals - 1);
  return {std::move(name), entry.substr(equals + 1)};
}

std::set<std::string> NamesOfEntries(const std::vector<std::string>& entries) {
  std::set<std::string> names;
  for (const std::string& entry : entries) {
    // The set holds each name once, however many entries repeat it.
    names.insert(SplitEntry(entry).first);
  }
  return names;
}

ParamMap ParamsOfEntries(const std::vector<std::string>& entries) {
  ParamMap params;
  for (const std::string& entry : entries) {
    auto [name, value_text] = SplitEntry(entry);
    params.emplace(std::move(name), uvo::ParseParamValue(value_text));
  }
  return params;
}

}  // namespace zantic::uvo_impl
