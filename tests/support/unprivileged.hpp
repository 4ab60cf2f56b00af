#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace zantic::test {

/// A user without privileges: "nobody" (with its group) where this process
/// can give a file to it, which takes root's powers, this process's own user
/// and group otherwise.
struct UnprivilegedUser {
  uid_t uid;
  gid_t gid;
};

/// The user that RunUnprivileged runs its checks as, decided once for the
/// process by giving a scratch file in the temporary folder to "nobody",
/// never by this process's user id: an ordinary user in a user namespace
/// mapped to root (tools/netns-run) is uid 0 there and can give no file to
/// anybody.
UnprivilegedUser UnprivilegedUserOf();

/// Why this process cannot give a file to another user, for a test's skip:
/// the refusal of the scratch file's change of owner, or that this process
/// is "nobody" itself, found at the first call. Empty when it can:
/// UnprivilegedUserOf() is then another user.
std::string WhyNoFileCanBeGivenAway();

/// Whether this process holds `capability` (a CAP_ number of
/// <linux/capability.h>) over the whole machine: effective, in the machine's
/// own user namespace. Root of any other user namespace holds its
/// capabilities over that namespace alone.
bool HoldsOverTheMachine(int capability);

/// Makes the calling process `user` (UnprivilegedUserOf(), looked up before a
/// fork) without capabilities: where `user` is another user, it gives up its
/// supplementary groups, group and user first; then it drops every capability
/// left, so that permissions hold for it as for any user, uid 0 of a user
/// namespace included. Returns why it could not, empty when it did.
std::string BecomeUnprivileged(const UnprivilegedUser& user);

/// What a check run by RunUnprivileged returned.
struct UnprivilegedRun {
  /// False when the child could not drop its privileges; `reason` says why.
  bool ran = false;
  std::string reason;
  /// The check's result.
  bool result = false;
};

/// Runs `check` in a child process that became UnprivilegedUserOf() without
/// capabilities first (BecomeUnprivileged). The child shares nothing with
/// this process after the fork: call it from a program without threads, and
/// let `check` report through its result and the file system only.
/// @throws std::runtime_error  The child could not be started, or ended
///         without returning from `check` (an exception, a signal).
UnprivilegedRun RunUnprivileged(const std::function<bool()>& check);

}  // namespace zantic::test
