#pragma once

#include <cstdint>

namespace zantic::test {

/// Counts the heap allocations that the calling thread makes, from the
/// counter's construction on. A program that links it has its global
/// operator new and delete replaced by counting ones (every form: plain,
/// array, aligned and nothrow), so that a test or benchmark can show what a
/// piece of code allocates.
class AllocationCounter {
 public:
  AllocationCounter();

  /// Allocations made by this thread since construction.
  std::uint64_t Count() const;

 private:
  std::uint64_t start_;
};

}  // namespace zantic::test
