#pragma once

#include <cstdint>

#include "scheduler/result.hpp"

namespace zantic::scheduler {

// The monotonic clock (that of std::chrono::steady_clock) in nanoseconds.
std::int64_t MonotonicNowNs();

// Sleeps until `deadline_ns` on the monotonic clock, resuming after signals.
Result SleepUntil(std::int64_t deadline_ns);

}  // namespace zantic::scheduler
