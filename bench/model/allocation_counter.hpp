#pragma once

#include <cstdint>

namespace zantic::bench {

/// Number of heap allocations through operator new since the process started.
std::uint64_t allocationCount();

}  // namespace zantic::bench
