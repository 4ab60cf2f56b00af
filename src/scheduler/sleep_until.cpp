/*
 * Reads the monotonic clock in nanoseconds and sleeps until an absolute point on it. SleepUntil
 * passes its deadlines to clock_nanosleep on CLOCK_MONOTONIC, the clock steady_clock reads on
 * Linux.
 */
#include "scheduler/sleep_until.hpp"

#include <time.h>

#include <cerrno>
#include <chrono>
#include <string>

namespace zantic::scheduler {

namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

}  // namespace

std::int64_t MonotonicNowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

Result SleepUntil(std::int64_t deadline_ns) {
  timespec deadline{};
  // Split for timespec: 2'500'000'000 ns becomes 2 s and 500'000'000 ns.
  deadline.tv_sec = static_cast<time_t>(deadline_ns / kNanosecondsPerSecond);
  deadline.tv_nsec = static_cast<long>(deadline_ns % kNanosecondsPerSecond);
  int err = 0;
  do {
    // The sleep is absolute, so retrying after EINTR keeps the same deadline instead of adding
    // drift.
    err = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr);
  } while (err == EINTR);
  if (err != 0) {
    return Result::Failure("[zantic::scheduler::SleepUntil] clock_nanosleep failed with error " + std::to_string(err));
  }
  return Result::Success();
}

}  // namespace zantic::scheduler
