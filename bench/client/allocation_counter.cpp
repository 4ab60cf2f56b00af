/*
 * Replaces the global plain, array and nothrow operator new so that each counts one allocation on
 * the calling thread before taking memory from malloc, and the matching deletes give it back to
 * free; ThreadAllocations reads the calling thread's count.
 */
#include "allocation_counter.hpp"

#include <cstdlib>
#include <new>

namespace {

thread_local std::uint64_t t_allocations = 0;

void* CountedAllocation(std::size_t size) {
  ++t_allocations;
  // A zero-byte request still gets a distinct block, because malloc is asked for one byte.
  if (void* memory = std::malloc(size == 0 ? 1 : size)) {
    return memory;
  }
  throw std::bad_alloc();
}

}  // namespace

namespace zantic::bench {

std::uint64_t ThreadAllocations() { return t_allocations; }

}  // namespace zantic::bench

void* operator new(std::size_t size) { return CountedAllocation(size); }
void* operator new[](std::size_t size) { return CountedAllocation(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++t_allocations;
  return std::malloc(size == 0 ? 1 : size);
}
// Forwards to the nothrow form above, so the allocation is counted once.
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
