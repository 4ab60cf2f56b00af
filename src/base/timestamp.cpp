/*
 * Formats a time in nanoseconds since the epoch as a bracketed local clock time, with the date if
 * asked, ending in milliseconds.
 */
#include "base/timestamp.hpp"

#include <cstdio>
#include <ctime>

namespace zantic::base {

std::string FormatTimestamp(std::int64_t time_ns, bool show_date) {
  const std::time_t seconds = static_cast<std::time_t>(time_ns / 1'000'000'000);
  // Example: 1'700'000'000'045'000'000 ns gives 45 ms, written as ".045".
  const int milliseconds = static_cast<int>((time_ns / 1'000'000) % 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  char buffer[48];
  const std::size_t length =
      std::strftime(buffer, sizeof buffer, show_date ? "[%Y-%m-%d %H:%M:%S" : "[%H:%M:%S", &local);
  std::snprintf(buffer + length, sizeof buffer - length, ".%03d]", milliseconds);
  return buffer;
}

}  // namespace zantic::base
