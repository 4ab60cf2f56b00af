// The answering side of the two-process request-reply test: serves the echo on
// the channel named by its argument until it is sent SIGTERM or SIGINT, its
// parent dies, or two minutes have passed. Runs only where loopback alone is up.
#include <chrono>
#include <cstdio>
#include <vector>

#include "echo_service.hpp"
#include "loopback_guard.hpp"
#include "peer_lifetime.hpp"

int main(int argc, char** argv) {
  if (!zantic::test::OnlyLoopbackIsUp(argv[0])) {
    return 2;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <channel>\n", argv[0]);
    return 2;
  }
  const zantic::test::PeerLifetime lifetime;
  using namespace zantic::middleware2::test;
  Responder responder(ResponderEndpoints(argv[1]), [](const RpcRequest& request) {
    return std::vector<Responder::ScheduledReply>{{std::chrono::nanoseconds(0), EchoReply(request)}};
  });
  lifetime.Wait(std::chrono::minutes(2));
  return 0;
}
