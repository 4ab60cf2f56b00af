/*
 * Intercepts faccessat through the linker's --wrap, so a test can run one action just before a
 * chosen path is checked.
 */
#include "before_access_check.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace {

std::filesystem::path g_checked_path;
std::function<void()> g_action;

}  // namespace

extern "C" {
int __real_faccessat(int folder, const char* path, int mode, int flags);

int __wrap_faccessat(int folder, const char* path, int mode, int flags) {
  if (g_action && path == g_checked_path) {
    // std::exchange empties g_action before calling it, so the action runs once and any faccessat
    // it makes goes straight through.
    std::exchange(g_action, {})();
  }
  return __real_faccessat(folder, path, mode, flags);
}
}

namespace zantic::test {

void BeforeAccessCheckOf(const std::filesystem::path& path, std::function<void()> action) {
  g_checked_path = path;
  g_action = std::move(action);
}

}  // namespace zantic::test
