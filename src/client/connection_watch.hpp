#pragma once

#include <chrono>
#include <cstdint>

namespace zantic::uvo_impl {

/// Decides, once per heartbeat cycle, whether the robot is connected from
/// the count of real-time state samples received so far. The robot counts
/// as connected while the count has changed within the last 20 cycles; the
/// 21st cycle without a change turns it disconnected. Before any sample it
/// is disconnected, without a transition.
class ConnectionWatch {
 public:
  /// Interval of the heartbeat cycle that feeds the watch.
  static constexpr std::chrono::milliseconds kCyclePeriod{50};

  /// Change of state that a cycle brought, for the monitor's log lines.
  enum class Transition { kNone, kConnected, kDisconnected };

  /// Result of one cycle.
  struct Verdict {
    bool connected;
    Transition transition;
  };

  /// Takes the sample count of this cycle and returns the cycle's verdict.
  Verdict Observe(std::uint64_t received_states_count);

 private:
  static constexpr std::uint32_t kSilenceLimitMs = 1000;

  std::uint64_t last_count_ = 0;
  std::uint32_t ms_unchanged_ = kSilenceLimitMs;
  bool was_connected_ = false;
};

}  // namespace zantic::uvo_impl
