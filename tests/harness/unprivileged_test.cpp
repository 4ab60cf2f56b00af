// The helpers by which a test works as another user decide by what this
// process can do, never by its user id: an ordinary user in a user namespace
// mapped to root (tools/netns-run) is uid 0 there, with none of root's powers
// over the machine.
#include "unprivileged.hpp"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace zantic::test {
namespace {

namespace fs = std::filesystem;

constexpr char kSkipMark = '!';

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

void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// Enters a new user namespace that maps its root to this process's own user
// and group, as `unshare --map-root-user` does; returns why not, empty when it
// did.
std::string EnterUserNamespaceMappedToRoot() {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (::unshare(CLONE_NEWUSER) != 0) {
    return std::string("no user namespace can be made here (unshare: ") + std::strerror(errno) + ")";
  }
  Write("/proc/self/setgroups", "deny");
  Write("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
  Write("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
  return ::geteuid() == 0 ? "" : "the user namespace did not map this process to root";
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

// In a child process, so that this one keeps its namespace.
TEST_F(Unprivileged, AsRootOfAUserNamespaceNoFileIsGivenAwayAndChecksRunWithoutItsPowers) {
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(report[0]);
    const std::string refused = EnterUserNamespaceMappedToRoot();
    const std::string text = refused.empty() ? Disagreements(folder_) : kSkipMark + refused;
    [[maybe_unused]] const ssize_t written = ::write(report[1], text.data(), text.size());
    ::_exit(0);
  }
  ::close(report[1]);
  std::string text;
  char buffer[256];
  for (ssize_t count = 0; (count = ::read(report[0], buffer, sizeof(buffer))) > 0;) {
    text.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(report[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << ": " << text;
  if (!text.empty() && text.front() == kSkipMark) {
    GTEST_SKIP() << text.substr(1);
  }
  EXPECT_EQ(text, "");
}

}  // namespace
}  // namespace zantic::test
