#pragma once

#include <cstddef>

namespace zantic::msgs::testing {

// Counts the calls of the global operator new, which allocation_counter.cpp replaces,
// from its construction on.
class AllocationCounter {
 public:
  AllocationCounter();
  std::size_t Count() const;

 private:
  std::size_t start_;
};

}  // namespace zantic::msgs::testing
