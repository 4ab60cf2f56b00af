/*
 * Runs a check in a forked child that has given up real-time scheduling and memory locking, and
 * brings the check's text back through a pipe. The child lowers the rtprio and memlock limits to
 * zero, becomes the unprivileged user and confirms that SCHED_FIFO is refused before it calls the
 * check. If any of these steps fails, the child writes the reason prefixed with kSkipMark. The
 * parent reads the pipe to end of file and waits for the child. It turns a marked report into a
 * skip reason and any other report into the check's result, or reports an abnormal exit.
 */
#include "without_privilege.hpp"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>

#include "unprivileged.hpp"

namespace zantic::scheduler::test {

namespace {

// The first byte of a report that means privilege could not be dropped; any report starting with
// it is read as a skip.
constexpr char kSkipMark = '!';

// Returns an empty text when the process, now `user` without capabilities,
// can no longer use SCHED_FIFO, otherwise why not.
std::string DropPrivilege(const zantic::test::UnprivilegedUser& user) {
  const rlimit none{0, 0};
  if (setrlimit(RLIMIT_RTPRIO, &none) != 0 || setrlimit(RLIMIT_MEMLOCK, &none) != 0) {
    return "cannot lower the rtprio and memlock limits";
  }
  const std::string refused = zantic::test::BecomeUnprivileged(user);
  if (!refused.empty()) {
    return refused;
  }
  sched_param param{};
  param.sched_priority = sched_get_priority_min(SCHED_FIFO);
  // Success here means the drop did not take effect, so the child could not show the refusals the
  // checks expect.
  if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0) {
    return "SCHED_FIFO is still allowed after dropping privilege";
  }
  return {};
}

std::string RunInChild(const zantic::test::UnprivilegedUser& user, const std::function<std::string()>& check) {
  const std::string refused = DropPrivilege(user);
  if (!refused.empty()) {
    return kSkipMark + refused;
  }
  try {
    return check();
  } catch (const std::exception& error) {
    return std::string("unexpected exception: ") + error.what();
  }
}

void WriteAll(int fd, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = write(fd, text.data() + written, text.size() - written);
    if (n <= 0) {
      return;
    }
    written += static_cast<std::size_t>(n);
  }
}

std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = read(fd, buffer, sizeof(buffer))) > 0) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

}  // namespace

ChildOutcome RunWithoutPrivilege(const std::function<std::string()>& check) {
  const zantic::test::UnprivilegedUser user = zantic::test::UnprivilegedUserOf();
  int fds[2];
  if (pipe(fds) != 0) {
    return {"cannot create a pipe", {}};
  }
  std::fflush(nullptr);  // nothing buffered may be written twice
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return {"cannot fork", {}};
  }
  if (child == 0) {
    close(fds[0]);
    WriteAll(fds[1], RunInChild(user, check));
    close(fds[1]);
    // _exit skips atexit handlers and stdio flushing, so the child does not repeat the parent's
    // cleanup or output.
    _exit(0);
  }
  close(fds[1]);
  // Reading to end of file before waitpid keeps a child with a long report from blocking on a full
  // pipe.
  std::string report = ReadAll(fds[0]);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return {{}, "child ended abnormally (status " + std::to_string(status) + "): " + report};
  }
  if (!report.empty() && report.front() == kSkipMark) {
    return {report.substr(1), {}};
  }
  return {{}, report};
}

}  // namespace zantic::scheduler::test
