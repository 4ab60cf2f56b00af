/*
 * Turns a call's time-out in seconds into its reply-wait limit, refusing tiny, negative and NaN
 * values.
 */
#include "middleware/reply_wait_limit.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace zantic::middleware2 {

std::optional<std::chrono::milliseconds> ReplyWaitLimit(double timeout_sec) {
  // Written so that NaN fails the comparison and is refused too.
  if (!(timeout_sec >= std::numeric_limits<double>::epsilon())) {
    throw std::invalid_argument("timeout_sec must be greater than 0");
  }
  if (std::isinf(timeout_sec)) {
    return std::nullopt;
  }
  constexpr auto kMaxMilliseconds = static_cast<double>(std::numeric_limits<std::uint32_t>::max());
  // The cap is applied in double before the integer conversion, so huge finite time-outs stay in
  // range: 1e12 s gives 1e15 ms, cut to 4294967295 ms, and 2.5009 s gives 2500 ms.
  const double milliseconds = std::min(std::floor(timeout_sec * 1000.0), kMaxMilliseconds);
  return std::chrono::milliseconds(static_cast<std::int64_t>(milliseconds));
}

}  // namespace zantic::middleware2
