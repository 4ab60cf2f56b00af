// The helpers by which a test works as another user decide by what this
// process can do, never by its user id: an ordinary user in a user namespace
// mapped to root (tools/netns-run) is uid 0 there, with none of root's powers
// over the machine.
#include "unprivileged.hpp"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zantic::test {
namespace {

namespace fs = std::filesystem;

// What the helpers decide that disagrees with the capabilities this process
// holds over the machine, a line each; empty when they agree. `folder` is
// one that any user may enter.
std::string Disagreements(const fs::path& folder) {
  std::string found;
  const bool gives_away = HoldsOverTheMachine(CAP_CHOWN);
  const std::string refused = WhyNoFileCanBeGivenAway();
  if (refused.empty() != gives_away) {
    found += std::string("this process ") + (gives_away ? "holds" : "does not hold") +
             " CAP_CHOWN over the machine, yet the refusal to give a file away is \"" + refused + "\"\n";
  }
  const UnprivilegedUser user = UnprivilegedUserOf();
  if ((user.uid != ::geteuid()) != gives_away || (!gives_away && user.gid != ::getegid())) {
    found += "the unprivileged user is " + std::to_string(user.uid) + ":" + std::to_string(user.gid) +
             ", this process " + std::to_string(::geteuid()) + ":" + std::to_string(::getegid()) + "\n";
  }
  const UnprivilegedRun as_user = RunUnprivileged([&] { return ::geteuid() == user.uid; });
  if (!as_user.ran || !as_user.result) {
    found += "the check did not run as the unprivileged user: " + as_user.reason + "\n";
  }
  // A folder of this process that takes no new file, not even from its owner.
  const fs::path closed = folder / "closed";
  fs::create_directory(closed);
  fs::permissions(closed, fs::perms(0555));
  const UnprivilegedRun writer = RunUnprivileged([&] { return static_cast<bool>(std::ofstream(closed / "new")); });
  fs::permissions(closed, fs::perms::owner_all);
  if (!writer.ran || writer.result) {
    found += "the unprivileged check " + std::string(writer.ran ? "wrote into a closed folder" : writer.reason) + "\n";
  }
  return found;
}

// Runs `arguments` as a program found on the PATH and returns its exit status,
// -1 where it did not start or did not exit.
int ExitStatusOf(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  pid_t child = 0;
  if (::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    return -1;
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      return -1;
    }
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Unprivileged : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("zantic_unprivileged_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    fs::permissions(folder_, fs::perms::all);
  }

  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
};

TEST_F(Unprivileged, TheHelpersAgreeWithTheCapabilitiesOfThisProcess) { EXPECT_EQ(Disagreements(folder_), ""); }

// The test above once more, in a new process that `unshare --map-root-user`
// makes root of a user namespace, as tools/netns-run makes an ordinary user.
// (A program of its own, not a fork of this one: ThreadSanitizer's runtime
// starts a thread of its own in a fork, and a process of several threads
// cannot leave its user namespace.)
TEST_F(Unprivileged, TheHelpersAgreeAsRootOfAUserNamespace) {
  if (ExitStatusOf({"unshare", "--map-root-user", "true"}) != 0) {
    GTEST_SKIP() << "no user namespace can be made here (unshare --map-root-user true failed)";
  }
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  EXPECT_EQ(ExitStatusOf({"unshare", "--map-root-user", "--", self,
                          "--gtest_filter=Unprivileged.TheHelpersAgreeWithTheCapabilitiesOfThisProcess"}),
            0);
}

}  // namespace
}  // namespace zantic::test
