/*
 * Reads /proc/self/status line by line.
 */
#include "process_memory.hpp"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace zantic::test {

double StatusMegabytes(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) {
      // Skips the key and one character; strtod skips the spaces, so "VmRSS:   2048 kB" gives 2.0.
      return std::strtod(line.c_str() + std::strlen(key) + 1, nullptr) / 1024.0;
    }
  }
  return -1.0;
}

}  // namespace zantic::test
