/*
 * Runs a test check in a forked child that has first become an unprivileged user without
 * capabilities, then turns the child's exit code into an UnprivilegedRun. The user is decided once
 * per process by trying to give a scratch file to nobody: if that works the child becomes nobody,
 * otherwise it keeps this process's own user and group. On a refusal the child writes the reason
 * into a pipe, and the parent reads the pipe until it ends. HoldsOverTheMachine separately checks
 * for an effective capability in the machine's own user namespace.
 */
#include "unprivileged.hpp"

#include <grp.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace zantic::test {
namespace {

// The exit codes of the child.
constexpr int kReturnedTrue = 0;
constexpr int kReturnedFalse = 1;
// Only this code comes with text on the pipe, which becomes the returned reason.
constexpr int kNotDropped = 2;
constexpr int kThrew = 3;

// The conventional identity of "nobody" where the user database has none.
constexpr uid_t kNobody = 65534;

// The count of user ids that the machine's own user namespace maps onto themselves.
constexpr unsigned long kEveryUserId = 4294967295UL;

// Falls back to 65534 for both uid and gid.
UnprivilegedUser Nobody() {
  const passwd* nobody = ::getpwnam("nobody");
  return nobody != nullptr ? UnprivilegedUser{nobody->pw_uid, nobody->pw_gid} : UnprivilegedUser{kNobody, kNobody};
}

std::string Refusal(const char* call, int error) {
  return std::string(call) + ": " + std::strerror(error);
}

// Gives a new scratch file in the temporary folder to `nobody`; returns the
// refusal, empty when the file changed its owner.
std::string RefusalToGiveAFileTo(const UnprivilegedUser& nobody) {
  std::string path = (std::filesystem::temp_directory_path() / "zantic_owner_XXXXXX").string();
  // mkstemp rewrites the XXXXXX in place, so the path must be a writable buffer.
  const int descriptor = ::mkstemp(path.data());
  if (descriptor < 0) {
    return "no scratch file can be made in " + std::filesystem::temp_directory_path().string() + " (" +
           Refusal("mkstemp", errno) + ")";
  }
  const bool given = ::fchown(descriptor, nobody.uid, nobody.gid) == 0;
  // errno is saved here because close and unlink may overwrite it.
  const int error = errno;
  ::close(descriptor);
  ::unlink(path.c_str());
  return given ? "" : "this process cannot give a file to another user (" + Refusal("chown to nobody", error) + ")";
}

// Drops the effective, permitted and inheritable capabilities of this process.
bool DropCapabilities() {
  // A version 3 header with pid 0 addresses the calling thread, and the zeroed data clears all
  // three sets for every capability.
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] = {};
  return ::syscall(SYS_capset, &header, none) == 0;
}

std::string ReadAll(int descriptor) {
  std::string text;
  char buffer[256];
  ssize_t count = 0;
  // EINTR reads append nothing and retry; end of file or any other error stops the loop.
  while ((count = ::read(descriptor, buffer, sizeof(buffer))) > 0 || (count < 0 && errno == EINTR)) {
    text.append(buffer, static_cast<std::size_t>(count > 0 ? count : 0));
  }
  return text;
}

}  // namespace

std::string WhyNoFileCanBeGivenAway() {
  // Computed once, on the first call; later calls return the cached text.
  static const std::string refusal = [] {
    const UnprivilegedUser nobody = Nobody();
    return nobody.uid == ::geteuid() ? "this process runs as nobody, the other user that files would be given to"
                                     : RefusalToGiveAFileTo(nobody);
  }();
  return refusal;
}

UnprivilegedUser UnprivilegedUserOf() {
  // Root on the host can chown and so gets nobody; an ordinary user cannot, so the child keeps its
  // ids and only loses capabilities.
  return WhyNoFileCanBeGivenAway().empty() ? Nobody() : UnprivilegedUser{::geteuid(), ::getegid()};
}

bool HoldsOverTheMachine(int capability) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct held[_LINUX_CAPABILITY_U32S_3] = {};
  // CAP_TO_INDEX picks the 32-bit word and CAP_TO_MASK the bit: capability 33 is word 1, mask 2.
  if (::syscall(SYS_capget, &header, held) != 0 ||
      (held[CAP_TO_INDEX(capability)].effective & CAP_TO_MASK(capability)) == 0) {
    return false;
  }
  // Only the identity map "0 0 4294967295" on the first line counts; a nested namespace maps some
  // other range.
  std::ifstream map("/proc/self/uid_map");
  unsigned long inside = 1;
  unsigned long outside = 1;
  unsigned long count = 0;
  return static_cast<bool>(map >> inside >> outside >> count) && inside == 0 && outside == 0 &&
         count == kEveryUserId;
}

std::string BecomeUnprivileged(const UnprivilegedUser& user) {
  if (user.uid != ::geteuid()) {
    // Groups and gid go before setuid, since after leaving uid 0 they could no longer be changed.
    const char* failed = ::setgroups(0, nullptr) != 0 ? "setgroups"
                         : ::setgid(user.gid) != 0    ? "setgid"
                         : ::setuid(user.uid) != 0    ? "setuid"
                                                      : nullptr;
    if (failed != nullptr) {
      return "cannot become an unprivileged user (" + Refusal(failed, errno) + ")";
    }
  }
  // Capabilities are dropped even after setuid, since uid 0 of a user namespace keeps its own.
  return DropCapabilities() ? "" : "cannot drop the capabilities (" + Refusal("capset", errno) + ")";
}

UnprivilegedRun RunUnprivileged(const std::function<bool()>& check) {
  const UnprivilegedUser user = UnprivilegedUserOf();
  int report[2];
  if (::pipe(report) != 0) {
    throw std::runtime_error("cannot open a pipe to the unprivileged child");
  }
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(report[0]);
    ::close(report[1]);
    throw std::runtime_error("cannot fork the unprivileged child");
  }
  // The child leaves with _exit, so an exception from check ends as kThrew.
  if (child == 0) {
    ::close(report[0]);
    const std::string refused = BecomeUnprivileged(user);
    if (!refused.empty()) {
      [[maybe_unused]] const ssize_t written = ::write(report[1], refused.data(), refused.size());
      ::_exit(kNotDropped);
    }
    int code = kThrew;
    try {
      code = check() ? kReturnedTrue : kReturnedFalse;
    } catch (...) {
    }
    ::_exit(code);
  }
  ::close(report[1]);
  // The write end was closed first, so reading ends once the child exits.
  const std::string reason = ReadAll(report[0]);
  ::close(report[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed by a signal or ending in kThrew throws rather than returning a result.
  if (!WIFEXITED(status) || WEXITSTATUS(status) == kThrew) {
    throw std::runtime_error("the unprivileged child ended without a result");
  }
  if (WEXITSTATUS(status) == kNotDropped) {
    return {false, reason, false};
  }
  return {true, "", WEXITSTATUS(status) == kReturnedTrue};
}

}  // namespace zantic::test
