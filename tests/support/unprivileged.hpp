#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace zantic::test {

/// A user without privileges: "nobody" (with its group) when this process
/// runs as root, this process's own user and group otherwise.
struct UnprivilegedUser {
  uid_t uid;
  gid_t gid;
};

/// The user that RunUnprivileged runs its checks as.
UnprivilegedUser UnprivilegedUserOf();

/// What a check run by RunUnprivileged returned.
struct UnprivilegedRun {
  /// False when the child could not drop its privileges; `reason` says why.
  bool ran = false;
  std::string reason;
  /// The check's result.
  bool result = false;
};

/// Runs `check` in a child process as UnprivilegedUserOf(): a root process's
/// child gives up its supplementary groups, group and user first, so that
/// permissions hold for it as for any user. The child shares nothing with
/// this process after the fork: call it from a program without threads, and
/// let `check` report through its result and the file system only.
/// @throws std::runtime_error  The child could not be started, or ended
///         without returning from `check` (an exception, a signal).
UnprivilegedRun RunUnprivileged(const std::function<bool()>& check);

}  // namespace zantic::test
