#include "unprivileged.hpp"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace zantic::test {
namespace {

// The exit codes of the child.
constexpr int kReturnedTrue = 0;
constexpr int kReturnedFalse = 1;
constexpr int kNotDropped = 2;
constexpr int kThrew = 3;

// The conventional identity of "nobody" where the user database has none.
constexpr uid_t kNobody = 65534;

// Gives up root's privileges; on failure writes why to `report` and returns false.
bool DropPrivileges(const UnprivilegedUser& user, int report) {
  if (::geteuid() != 0) {
    return true;
  }
  const char* failed = ::setgroups(0, nullptr) != 0 ? "setgroups"
                       : ::setgid(user.gid) != 0    ? "setgid"
                       : ::setuid(user.uid) != 0    ? "setuid"
                                                    : nullptr;
  if (failed == nullptr) {
    return true;
  }
  const std::string reason = std::string("cannot become an unprivileged user (") + failed + ": " +
                             std::strerror(errno) + ")";
  [[maybe_unused]] const ssize_t written = ::write(report, reason.data(), reason.size());
  return false;
}

std::string ReadAll(int descriptor) {
  std::string text;
  char buffer[256];
  ssize_t count = 0;
  while ((count = ::read(descriptor, buffer, sizeof(buffer))) > 0 || (count < 0 && errno == EINTR)) {
    text.append(buffer, static_cast<std::size_t>(count > 0 ? count : 0));
  }
  return text;
}

}  // namespace

UnprivilegedUser UnprivilegedUserOf() {
  if (::geteuid() != 0) {
    return {::geteuid(), ::getegid()};
  }
  const passwd* nobody = ::getpwnam("nobody");
  return nobody != nullptr ? UnprivilegedUser{nobody->pw_uid, nobody->pw_gid} : UnprivilegedUser{kNobody, kNobody};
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
  if (child == 0) {
    ::close(report[0]);
    if (!DropPrivileges(user, report[1])) {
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
  const std::string reason = ReadAll(report[0]);
  ::close(report[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) == kThrew) {
    throw std::runtime_error("the unprivileged child ended without a result");
  }
  if (WEXITSTATUS(status) == kNotDropped) {
    return {false, reason, false};
  }
  return {true, "", WEXITSTATUS(status) == kReturnedTrue};
}

}  // namespace zantic::test
