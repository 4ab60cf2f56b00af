// The helpers by which a test works as another user decide by what this
// process can do, never by its user id: an ordinary user in a user namespace
// mapped to root (tools/netns-run) is uid 0 there, with none of root's powers
// over the machine.
#include "unprivileged.hpp"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "child_process.hpp"

namespace zantic::test {
namespace {

namespace fs = std::filesystem;

// What the helpers decide that disagrees with the capabilities this process
// holds over the machine, a line each; empty when they agree.
std::string Disagreements() {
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
  std::string closed = (fs::temp_directory_path() / "zantic_closed_XXXXXX").string();
  if (::mkdtemp(closed.data()) == nullptr) {
    return found + "no scratch folder can be made in " + fs::temp_directory_path().string() + "\n";
  }
  fs::permissions(closed, fs::perms(0555));
  const UnprivilegedRun writer =
      RunUnprivileged([&] { return static_cast<bool>(std::ofstream(fs::path(closed) / "new")); });
  fs::permissions(closed, fs::perms::owner_all);
  fs::remove_all(closed);
  if (!writer.ran || writer.result) {
    found += "the unprivileged check " + std::string(writer.ran ? "wrote into a closed folder" : writer.reason) + "\n";
  }
  return found;
}

TEST(Unprivileged, TheHelpersAgreeWithTheCapabilitiesOfThisProcess) { EXPECT_EQ(Disagreements(), ""); }

// The test above once more, in a new process that `unshare --map-root-user`
// makes root of a user namespace, as tools/netns-run makes an ordinary user.
// (A program of its own, not a fork of this one: ThreadSanitizer's runtime
// starts a thread of its own in a fork, and a process of several threads
// cannot leave its user namespace.)
TEST(Unprivileged, TheHelpersAgreeAsRootOfAUserNamespace) {
  if (!ChildProcess("unshare", {"--map-root-user", "true"}).Wait()) {
    GTEST_SKIP() << "no user namespace can be made here (unshare --map-root-user true failed)";
  }
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  EXPECT_TRUE(ChildProcess("unshare", {"--map-root-user", "--", self,
                                       "--gtest_filter=Unprivileged.TheHelpersAgreeWithTheCapabilitiesOfThisProcess"})
                  .Wait());
}

}  // namespace
}  // namespace zantic::test
