#pragma once

#include <cstdint>
#include <string>

namespace zantic::base {

// Local-time stamp of a log line for a time in nanoseconds since the Unix
// epoch: "[14:03:07.045]", or "[2024-05-02 14:03:07.045]" with the date.
std::string FormatTimestamp(std::int64_t time_ns, bool show_date);

}  // namespace zantic::base
