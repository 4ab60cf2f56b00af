/*
 * Polls the VmRSS figure every 250 ms until the deadline passes, keeping a running maximum that
 * starts at the idle figure, and prints a progress line every twentieth sample.
 */
#include "resident_sampling.hpp"

#include <algorithm>
#include <thread>

#include "process_memory.hpp"

namespace zantic::bench {

double LargestResidentDuring(std::chrono::seconds duration, double idle, FILE* report) {
  constexpr std::chrono::milliseconds kSamplingPeriod{250};
  constexpr int kSamplesPerReport = 20;
  double largest = idle;
  const auto end = std::chrono::steady_clock::now() + duration;
  int tick = 0;
  while (std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(kSamplingPeriod);
    const double resident = test::StatusMegabytes("VmRSS:");
    largest = std::max(largest, resident);
    if (++tick % kSamplesPerReport == 0) {
      // Four samples per second, so tick 20 prints as 5 s.
      std::fprintf(report, "  after %2d s: %.1f MB resident\n", tick / 4, resident);
      std::fflush(report);
    }
  }
  return largest;
}

}  // namespace zantic::bench
