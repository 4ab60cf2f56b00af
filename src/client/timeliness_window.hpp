#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace zantic::uvo_impl {

/// One reading of the robot's cumulative timeliness failure count.
struct TimelinessSample {
  std::int64_t time;   ///< steady-clock nanoseconds of the reading
  std::int64_t count;  ///< the robot's cumulative count of late real-time commands
};

/// Keeps the readings of the last second and decides whether the real-time
/// commands that failed to arrive in time within it exceed a limit given as
/// a percentage of 1000 commands per second. The verdict never latches.
class TimelinessWindow {
 public:
  /// Length of the window in steady-clock nanoseconds; a reading exactly
  /// this old still counts.
  static constexpr std::int64_t kWindowNs = 1'000'000'000;

  /// Appends the reading {now_ns, failures_total}, drops the readings older
  /// than the window and returns whether the failures within the window
  /// (newest minus oldest count, taken as an unsigned 32-bit difference, so
  /// a count that went down wraps around) exceed `limit_percent` × 10.
  bool Update(std::int64_t now_ns, std::int64_t failures_total, double limit_percent);

  /// Number of readings held.
  std::size_t size() const { return samples_.size(); }

 private:
  std::deque<TimelinessSample> samples_;
};

}  // namespace zantic::uvo_impl
