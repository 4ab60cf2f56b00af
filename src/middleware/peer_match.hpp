#pragma once

#include <chrono>
#include <optional>
#include <thread>

#include <fastdds/dds/publisher/DataWriter.hpp>

namespace zantic::middleware2 {

/// Whether `writer` has matched at least one reader. Reads the writer's
/// matched status, which clears its change counts: for writers without a
/// listener of their own.
bool HasMatchedReader(const eprosima::fastdds::dds::DataWriter& writer);

/// Blocks until `matched()` holds or `deadline` has passed (no limit for
/// nullopt), asking every millisecond; returns at once when it already holds.
/// Returns whether it held.
template <class Matched>
bool WaitForMatch(const Matched& matched, const std::optional<std::chrono::steady_clock::time_point>& deadline) {
  while (!matched()) {
    if (deadline && std::chrono::steady_clock::now() >= *deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace zantic::middleware2
