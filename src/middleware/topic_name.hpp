#pragma once

#include <string>

namespace zantic::middleware2 {

/// DDS topic of a channel: "rt/" followed by the channel name, nothing else changed.
inline std::string DdsTopicName(const std::string& channel_name) { return "rt/" + channel_name; }

}  // namespace zantic::middleware2
