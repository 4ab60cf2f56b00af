#pragma once

#include <cstdint>

namespace zantic::bench {

/// Number of allocations through the global operator new made so far by the
/// calling thread (this program replaces operator new to count them).
std::uint64_t ThreadAllocations();

}  // namespace zantic::bench
