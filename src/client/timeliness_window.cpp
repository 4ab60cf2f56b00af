/*
 * Keeps one second of cumulative late-command readings and compares the window's growth with a
 * percentage limit.
 */
#include "client/timeliness_window.hpp"

namespace zantic::uvo_impl {

bool TimelinessWindow::Update(std::int64_t now_ns, std::int64_t failures_total, double limit_percent) {
  samples_.push_back({now_ns, failures_total});
  // The reading just pushed is never older than the window, so front() never runs on an empty
  // deque.
  while (samples_.front().time < now_ns - kWindowNs) {
    samples_.pop_front();
  }
  const auto difference =
      static_cast<std::uint64_t>(samples_.back().count) - static_cast<std::uint64_t>(samples_.front().count);
  const auto failures = static_cast<double>(static_cast<std::uint32_t>(difference));
  // Limit 2.0 gives a threshold of 20, so 21 failures in the window return true and 20 return
  // false.
  return limit_percent * 1000.0 * 0.01 < failures;
}

}  // namespace zantic::uvo_impl
