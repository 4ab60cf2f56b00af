#include "malloc_counter.hpp"

#include <cstddef>

namespace {

// Per thread, so that the threads of a DDS library or a benchmark harness do
// not count against the code under measurement.
thread_local std::uint64_t t_mallocs = 0;

}  // namespace

extern "C" {
void* __real_malloc(std::size_t size);
void* __real_calloc(std::size_t count, std::size_t size);
void* __real_realloc(void* memory, std::size_t size);

void* __wrap_malloc(std::size_t size) {
  ++t_mallocs;
  return __real_malloc(size);
}

void* __wrap_calloc(std::size_t count, std::size_t size) {
  ++t_mallocs;
  return __real_calloc(count, size);
}

void* __wrap_realloc(void* memory, std::size_t size) {
  ++t_mallocs;
  return __real_realloc(memory, size);
}
}

namespace zantic::test {

MallocCounter::MallocCounter() : start_(t_mallocs) {}

std::uint64_t MallocCounter::Count() const { return t_mallocs - start_; }

}  // namespace zantic::test
