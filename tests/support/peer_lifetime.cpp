/*
 * Blocks SIGTERM and SIGINT so that Wait can take them with sigtimedwait. Wait returns on either
 * signal or when the limit ends.
 */
#include "peer_lifetime.hpp"

#include <pthread.h>
#include <sys/prctl.h>
#include <time.h>

namespace zantic::test {

PeerLifetime::PeerLifetime() {
  // The parent's death arrives as SIGTERM, which Wait also takes.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  sigemptyset(&stop_signals_);
  sigaddset(&stop_signals_, SIGTERM);
  sigaddset(&stop_signals_, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop_signals_, nullptr);
}

void PeerLifetime::Wait(std::chrono::seconds limit) const {
  const timespec timeout{static_cast<time_t>(limit.count()), 0};
  sigtimedwait(&stop_signals_, nullptr, &timeout);
}

}  // namespace zantic::test
