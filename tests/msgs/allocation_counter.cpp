/*
 * Replaces the global operator new and the plain and sized deletes, so each call of this operator
 * new bumps one atomic count. AllocationCounter reads that count relative to its value at
 * construction.
 */
#include "allocation_counter.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }

void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace zantic::msgs::testing {

AllocationCounter::AllocationCounter() : start_(allocations.load()) {}

std::size_t AllocationCounter::Count() const { return allocations.load() - start_; }

}  // namespace zantic::msgs::testing
