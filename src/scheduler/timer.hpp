#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "scheduler/posix_thread.hpp"

namespace zantic::scheduler {

// The thread that wakes at absolute deadlines one period apart on the
// monotonic clock and, while enabled, calls its tick. After an overrun it
// re-bases its deadlines on the current time instead of catching up in a
// burst. It never runs user code.
class Timer : public PosixThread {
 public:
  // Starts the timer thread (disabled); throws std::runtime_error with the
  // start-up failure's message when the thread cannot get its settings.
  Timer(ThreadConfig config, std::uint32_t period_ms, std::function<void()> tick);

  // Stops and joins the thread, which takes at most one period.
  ~Timer() override;

  // Lets the following wake-ups call the tick.
  void Enable();

  // Holds the ticks back and returns only when no tick is in progress any
  // more, so the caller may then change what the tick reads. Adds no wait to
  // the timer's own path.
  void Disable();

 private:
  void Run();
  void TickIfEnabled();

  std::int64_t period_ns_;
  std::function<void()> tick_;
  std::atomic<bool> enabled_{false};
  std::atomic<bool> in_tick_{false};
  std::atomic<bool> stop_{false};
};

}  // namespace zantic::scheduler
