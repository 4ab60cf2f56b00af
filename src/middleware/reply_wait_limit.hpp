#pragma once

#include <chrono>
#include <optional>

namespace zantic::middleware2 {

/// How long a request-reply call waits for its reply, from its time-out in
/// seconds: the time-out in whole milliseconds, rounded down and capped at the
/// largest unsigned 32-bit count (about 49.7 days); no limit (nullopt) for
/// positive infinity. 0 ms means: only a reply that has already arrived counts.
/// @throws std::invalid_argument "timeout_sec must be greater than 0" when the
///         time-out is below the double-precision machine epsilon or NaN.
std::optional<std::chrono::milliseconds> ReplyWaitLimit(double timeout_sec);

}  // namespace zantic::middleware2
