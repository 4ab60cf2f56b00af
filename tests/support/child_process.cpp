/*
 * Starts a helper program with posix_spawnp and keeps its pid until Stop or Wait reaps it. Setting
 * pid_ to -1 marks that no child remains, so each later call returns false.
 */
#include "child_process.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <stdexcept>

extern char** environ;

namespace zantic::test {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> words = {program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // The argv pointers point into words, which stays alive until the spawn has copied them.
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  if (posix_spawnp(&pid_, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    pid_ = -1;
    throw std::runtime_error("cannot start " + program);
  }
}

ChildProcess::~ChildProcess() { Stop(); }

bool ChildProcess::Stop() {
  if (pid_ >= 0) {
    kill(pid_, SIGTERM);
  }
  return Wait();
}

bool ChildProcess::Wait() {
  if (pid_ < 0) {
    return false;
  }
  int status = 0;
  pid_t waited = -1;
  // A waitpid interrupted by a signal is retried, so that the child is still reaped.
  while ((waited = waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  return waited >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace zantic::test
