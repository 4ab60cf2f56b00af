// The answering side of the two-process request-reply test: serves the echo on
// the channel named by its argument until it is sent SIGTERM or SIGINT, its
// parent dies, or two minutes have passed. Runs only where loopback alone is up.
#include <signal.h>
#include <sys/prctl.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "echo_service.hpp"
#include "loopback_guard.hpp"

namespace {

constexpr time_t kLifetimeSeconds = 120;

}  // namespace

int main(int argc, char** argv) {
  if (!zantic::test::OnlyLoopbackIsUp(argv[0])) {
    return 2;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <channel>\n", argv[0]);
    return 2;
  }
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  // Blocked before any DDS thread starts, so that only sigtimedwait sees them.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  using namespace zantic::middleware2::test;
  Responder responder(ResponderEndpoints(argv[1]), [](const RpcRequest& request) {
    return std::vector<Responder::ScheduledReply>{{std::chrono::nanoseconds(0), EchoReply(request)}};
  });
  const timespec lifetime{kLifetimeSeconds, 0};
  sigtimedwait(&stop_signals, nullptr, &lifetime);
  return 0;
}
