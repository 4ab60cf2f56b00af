#pragma once

#include <chrono>
#include <thread>

namespace zantic::scheduler::test {

// Polls `holds` until it is true. Returns false only when it is still false
// after a guard long enough that only a hang or a lost wake-up reaches it;
// no test measures how quickly anything happens.
template <typename Condition>
bool Eventually(Condition holds) {
  const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!holds()) {
    if (std::chrono::steady_clock::now() > guard) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

}  // namespace zantic::scheduler::test
