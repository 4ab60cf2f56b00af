#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace zantic::test {

/// A helper program started as a child: it shares this process's network
/// namespace and environment, and is stopped with SIGTERM at the latest when
/// this object goes.
class ChildProcess {
 public:
  /// Starts `program`, found on the PATH unless it names a path, with
  /// `arguments` (argv[0] is `program`).
  /// @throws std::runtime_error when the program cannot be started.
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments);
  ~ChildProcess();

  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  /// Sends SIGTERM, waits for the child, and returns whether it exited with 0.
  /// Later calls return false.
  bool Stop();

  /// Waits for the child to end by itself and returns whether it exited
  /// with 0. Later calls, and Stop, return false.
  bool Wait();

 private:
  pid_t pid_ = -1;
};

}  // namespace zantic::test
