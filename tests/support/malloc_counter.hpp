#pragma once

#include <cstdint>

namespace zantic::test {

/// Counts the calls of malloc, calloc and realloc that the calling thread
/// makes from code linked statically into the program, from the counter's
/// construction on: operator new and Eigen's own allocations alike. A program
/// that links the library zantic_test_malloc_counter is linked with those
/// three functions wrapped (-Wl,--wrap); calls made inside shared libraries
/// are not seen.
class MallocCounter {
 public:
  MallocCounter();

  /// Calls made by this thread since construction.
  std::uint64_t Count() const;

 private:
  std::uint64_t start_;
};

}  // namespace zantic::test
