/*
 * Builds channel names by appending a serial-derived suffix to a per-service prefix.
 */
#include "client/topic_names.hpp"

#include <algorithm>

namespace zantic::uvo_impl {

std::string TopicSuffix(std::string_view serial_number) {
  std::string suffix(serial_number);
  // For example, "AB-12-3" becomes "AB_12_3".
  std::replace(suffix.begin(), suffix.end(), '-', '_');
  return suffix;
}

std::string ChannelName(std::string_view prefix, std::string_view topic_suffix) {
  std::string name;
  // Reserving the combined length lets both appends fit one allocation.
  name.reserve(prefix.size() + topic_suffix.size());
  name.append(prefix).append(topic_suffix);
  return name;
}

}  // namespace zantic::uvo_impl
