#pragma once

#include <signal.h>

#include <chrono>

namespace zantic::test {

/// Lifetime of a helper process that a test or benchmark spawns (an echo
/// peer, say): it ends with its parent, on SIGTERM or SIGINT, or after a limit.
class PeerLifetime {
 public:
  /// Blocks SIGTERM and SIGINT and asks for SIGTERM when the parent dies.
  /// Construct before any thread starts, so that the threads inherit the mask
  /// and only Wait sees the signals.
  PeerLifetime();

  /// Returns when a stop signal arrives or `limit` has passed.
  void Wait(std::chrono::seconds limit) const;

 private:
  sigset_t stop_signals_;
};

}  // namespace zantic::test
