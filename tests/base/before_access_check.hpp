#pragma once

#include <filesystem>
#include <functional>

namespace zantic::test {

/// Runs `action` once, the next time this program checks its access to
/// `path` (faccessat), just before the check: a test's hook between the look
/// at a file and its opening, for what the file system may change there. The
/// program is linked with --wrap=faccessat, so that the calls of the
/// statically linked library reach the hook; every other check goes to the C
/// library unchanged. For a program without threads.
void BeforeAccessCheckOf(const std::filesystem::path& path, std::function<void()> action);

}  // namespace zantic::test
