#include "scheduler/timer.hpp"

#include <utility>

#include "base/logger.hpp"
#include "scheduler/sleep_until.hpp"

namespace zantic::scheduler {

namespace {

constexpr std::int64_t kNanosecondsPerMillisecond = 1'000'000;

}  // namespace

Timer::Timer(ThreadConfig config, std::uint32_t period_ms, std::function<void()> tick)
    : PosixThread("Timer", config),
      period_ns_(static_cast<std::int64_t>(period_ms) * kNanosecondsPerMillisecond),
      tick_(std::move(tick)) {
  ThrowIfFailed(Create([this] { Run(); }));
}

Timer::~Timer() {
  stop_ = true;
  JoinLoggingFailure();
}

void Timer::Enable() { enabled_ = true; }

void Timer::Disable() {
  enabled_ = false;
  // A tick that saw the timer enabled may still run: wait until it is over.
  in_tick_.wait(true);
}

void Timer::Run() {
  std::int64_t next_wakeup = MonotonicNowNs();
  while (!stop_) {
    next_wakeup += period_ns_;
    const std::int64_t now = MonotonicNowNs();
    if (now > next_wakeup) {
      next_wakeup = now + period_ns_;
    }
    const Result slept = SleepUntil(next_wakeup);
    if (!slept.ok) {
      base::Logger::instance().log(base::LogLevel::ERROR, "{}", slept.message);
      break;
    }
    TickIfEnabled();
  }
}

void Timer::TickIfEnabled() {
  // Announcing the tick before looking at `enabled_` (both sequentially
  // consistent) means Disable either sees the tick in progress and waits, or
  // the tick sees the timer disabled and does not run.
  in_tick_ = true;
  if (enabled_) {
    tick_();
  }
  in_tick_ = false;
  // Wakes a Disable waiting for this tick; without a waiter it makes no call
  // into the kernel.
  in_tick_.notify_all();
}

}  // namespace zantic::scheduler
