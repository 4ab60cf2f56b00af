#pragma once

#include <chrono>
#include <cstdio>

namespace zantic::bench {

/// Samples this process's resident memory every 250 ms for `duration`,
/// printing it to `report` every 5 s, and returns the largest figure seen, in
/// MB, `idle` at least.
double LargestResidentDuring(std::chrono::seconds duration, double idle, FILE* report);

}  // namespace zantic::bench
