/*
 * Replaces the global operator new and delete family: each allocation bumps a relaxed atomic
 * counter and then reaches malloc or aligned_alloc, and allocationCount reads that counter.
 * Deletes go straight to free, which releases blocks from both allocators.
 */
#include "allocation_counter.hpp"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// Relaxed ordering is enough since only the total is read.
std::atomic<std::uint64_t> allocations{0};

void* allocate(std::size_t size, std::size_t alignment) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  // aligned_alloc needs a size that is a multiple of the alignment: size 100 with alignment 64
  // rounds to 128.
  const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
  // Alignments up to max_align_t use malloc. A zero-byte request asks for 1 byte, or one alignment
  // unit, so a distinct non-null pointer comes back.
  void* memory = alignment <= alignof(std::max_align_t)
                     ? std::malloc(size == 0 ? 1 : size)
                     : std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded);
  if (memory == nullptr) {
    // operator new must throw rather than return null.
    throw std::bad_alloc();
  }
  return memory;
}

}  // namespace

std::uint64_t zantic::bench::allocationCount() {
  return allocations.load(std::memory_order_relaxed);
}

// Every allocation of the program goes through these, so that a benchmark can
// show what one evaluation allocates.
void* operator new(std::size_t size) { return allocate(size, alignof(std::max_align_t)); }
void* operator new[](std::size_t size) { return allocate(size, alignof(std::max_align_t)); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return allocate(size, static_cast<std::size_t>(alignment));
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
