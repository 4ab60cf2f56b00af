#pragma once

#include <chrono>
#include <thread>

namespace zantic::test {

/// Polls `condition` every millisecond until it holds or `limit` has passed.
/// Returns whether it held. The limit only bounds a wait for discovery or
/// delivery; it asserts nothing about speed.
template <class Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace zantic::test
