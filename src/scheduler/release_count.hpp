#pragma once

#include <atomic>
#include <cstdint>
#include <limits>
#include <semaphore>

namespace zantic::scheduler {

// The releases a user task has not taken yet: a counting semaphore whose count
// stops at its maximum instead of passing it. A task blocked in its function
// keeps being released; at 1 ms a plain count would overflow after about 25
// days. The releases beyond the maximum are dropped: the task has that many
// calls pending already.
class ReleaseCount {
 public:
  static constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

  // A count holding `pending` releases (0 to kMax).
  explicit ReleaseCount(std::int32_t pending = 0) : pending_(pending), semaphore_(pending) {}

  ReleaseCount(const ReleaseCount&) = delete;
  ReleaseCount& operator=(const ReleaseCount&) = delete;

  // Adds one release unless kMax are pending. Never blocks; safe from any
  // thread.
  void Release() {
    std::int32_t pending = pending_.load();
    do {
      if (pending == kMax) {
        return;
      }
    } while (!pending_.compare_exchange_weak(pending, pending + 1));
    semaphore_.release();
  }

  // Waits until a release is pending and takes it.
  void Acquire() {
    semaphore_.acquire();
    pending_.fetch_sub(1);
  }

  // Takes a pending release, if there is one, without waiting.
  bool TryAcquire() {
    if (!semaphore_.try_acquire()) {
      return false;
    }
    pending_.fetch_sub(1);
    return true;
  }

  // Releases not taken yet; a release in progress may already be counted.
  std::int32_t pending() const { return pending_.load(); }

 private:
  // Counted before the semaphore is released and uncounted after it is
  // acquired, so the semaphore's count never exceeds it, nor kMax.
  std::atomic<std::int32_t> pending_;
  std::counting_semaphore<kMax> semaphore_;
};

}  // namespace zantic::scheduler
