/*
 * Replaces every global operator new and delete with versions that add one to a thread-local count
 * before allocating through malloc or aligned_alloc, and AllocationCounter reads that count. The
 * constructor takes the calling thread's current count, and Count returns how far it has risen
 * since, so Count gives a useful answer only on the thread that built the counter.
 */
#include "allocation_counter.hpp"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// Per thread, so that the threads of a DDS library or a benchmark harness do
// not count against the code under measurement.
thread_local std::uint64_t t_allocations = 0;

void* TryAllocate(std::size_t size, std::size_t alignment) noexcept {
  // The count rises before the allocation is tried, so a failed attempt is counted too.
  ++t_allocations;
  // Size zero becomes one, so that each zero-byte request still gets a distinct pointer.
  if (size == 0) {
    size = 1;
  }
  // Alignments up to that of max_align_t are already met by malloc.
  if (alignment <= alignof(std::max_align_t)) {
    return std::malloc(size);
  }
  // aligned_alloc needs a size that is a multiple of the alignment; for example, size 100 at
  // alignment 64 gives (100 + 63) / 64 * 64 = 128.
  return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

void* Allocate(std::size_t size, std::size_t alignment) {
  if (void* memory = TryAllocate(size, alignment)) {
    return memory;
  }
  // The throwing forms report exhaustion as bad_alloc, while the nothrow forms below return null
  // from TryAllocate instead.
  throw std::bad_alloc();
}

constexpr std::size_t kDefaultAlignment = alignof(std::max_align_t);

}  // namespace

namespace zantic::test {

AllocationCounter::AllocationCounter() : start_(t_allocations) {}

std::uint64_t AllocationCounter::Count() const { return t_allocations - start_; }

}  // namespace zantic::test

void* operator new(std::size_t size) { return Allocate(size, kDefaultAlignment); }
void* operator new[](std::size_t size) { return Allocate(size, kDefaultAlignment); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return TryAllocate(size, kDefaultAlignment); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return TryAllocate(size, kDefaultAlignment); }
// Every delete form calls free, since memory from both malloc and aligned_alloc is released by
// free; the size and alignment arguments go unused.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
