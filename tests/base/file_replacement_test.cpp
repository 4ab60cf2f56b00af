#include "base/file_replacement.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "before_access_check.hpp"
#include "device_nodes.hpp"
#include "unprivileged.hpp"

namespace zantic::base {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct stat StatusOf(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status;
}

std::ptrdiff_t EntriesIn(const fs::path& folder) {
  return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
}

// A text of `size` bytes that shows where a copy went wrong.
std::string Pattern(std::size_t size, char first) {
  std::string text(size, ' ');
  for (std::size_t i = 0; i < size; ++i) {
    text[i] = static_cast<char>(first + static_cast<char>(i % 23));
  }
  return text;
}

// Each test works in a folder of its own that any user may write into, so
// that the checks run by an unprivileged user can use it.
class ReplaceFileTest : public testing::Test {
 protected:
  void SetUp() override {
    const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    directory_ = fs::temp_directory_path() / ("zantic_replace_" + std::to_string(::getpid()) + "_" + test);
    fs::remove_all(directory_);
    fs::create_directories(directory_);
    fs::permissions(directory_, fs::perms::all);
  }

  void TearDown() override {
    // A folder left read-only by a test is opened again for the removal.
    for (const auto& entry : fs::recursive_directory_iterator(directory_)) {
      if (entry.symlink_status().type() == fs::file_type::directory) {
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
      }
    }
    fs::remove_all(directory_);
  }

  // A folder of the test with the given mode, owned by the unprivileged user.
  fs::path FolderOfUnprivilegedUser(const std::string& name, fs::perms mode) const {
    const fs::path folder = directory_ / name;
    fs::create_directories(folder);
    GiveToUnprivilegedUser(folder);
    fs::permissions(folder, mode);
    return folder;
  }

  // A file holding `content` with the given mode, owned by the unprivileged user.
  static fs::path FileOfUnprivilegedUser(const fs::path& path, const std::string& content, fs::perms mode) {
    std::ofstream(path, std::ios::binary) << content;
    GiveToUnprivilegedUser(path);
    fs::permissions(path, mode);
    return path;
  }

  // "template.urdf" in a new folder `name` of the unprivileged user, holding
  // `content` with the given mode: the user's own, or root's when `of_root`
  // (no new file can then take its owner, and it is written in place).
  fs::path FileToWriteInPlace(const std::string& name, bool of_root, const std::string& content, fs::perms mode) const {
    const fs::path path = FolderOfUnprivilegedUser(name, fs::perms(0755)) / "template.urdf";
    if (!of_root) {
      return FileOfUnprivilegedUser(path, content, mode);
    }
    std::ofstream(path) << content;
    fs::permissions(path, mode);
    return path;
  }

  static void GiveToUnprivilegedUser(const fs::path& path) {
    const test::UnprivilegedUser user = test::UnprivilegedUserOf();
    ASSERT_EQ(::chown(path.c_str(), user.uid, user.gid), 0) << path;
  }

  fs::path directory_;
};

TEST_F(ReplaceFileTest, ReplacesTheWholeFileAndKeepsItsPermissions) {
  for (const mode_t mode : {0640, 0604, 0755, 0600}) {
    const fs::path path = directory_ / "template.yaml";
    std::ofstream(path) << "a much longer old content than the new one\n";
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    const ino_t old_file = StatusOf(path).st_ino;
    ASSERT_TRUE(ReplaceFile(path, "new"));
    EXPECT_EQ(ReadText(path), "new");
    EXPECT_EQ(StatusOf(path).st_mode & 07777, mode);
    EXPECT_NE(StatusOf(path).st_ino, old_file) << "a new file took the name";
    EXPECT_EQ(EntriesIn(directory_), 1);
  }
}

TEST_F(ReplaceFileTest, AFileOfAnotherUserKeepsItsOwnerAndGroup) {
  if (const std::string refused = test::WhyNoFileCanBeGivenAway(); !refused.empty()) {
    GTEST_SKIP() << refused;
  }
  const test::UnprivilegedUser user = test::UnprivilegedUserOf();
  // The set-ID bits, which a change of owner clears, are kept as well.
  for (const mode_t mode : {0664, 0600, 04750, 02755}) {
    const fs::path path = directory_ / "template.urdf";
    std::ofstream(path) << "old";
    ASSERT_EQ(::chown(path.c_str(), user.uid, user.gid), 0);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    ASSERT_TRUE(ReplaceFile(path, "new"));
    const struct stat status = StatusOf(path);
    EXPECT_EQ(status.st_uid, user.uid) << std::oct << mode;
    EXPECT_EQ(status.st_gid, user.gid) << std::oct << mode;
    EXPECT_EQ(status.st_mode & 07777, mode);
    EXPECT_EQ(ReadText(path), "new");
    EXPECT_EQ(EntriesIn(directory_), 1);
  }
}

TEST_F(ReplaceFileTest, ANewFileIsCreatedAsAPlainOpenCreatesIt) {
  std::ofstream(directory_ / "opened").close();
  ASSERT_TRUE(ReplaceFile(directory_ / "created", std::string("a\0b", 3)));
  EXPECT_EQ(ReadText(directory_ / "created"), std::string("a\0b", 3));
  EXPECT_EQ(StatusOf(directory_ / "created").st_mode, StatusOf(directory_ / "opened").st_mode) << "the umask applies";
  ASSERT_TRUE(ReplaceFile(directory_ / "empty", ""));
  EXPECT_EQ(fs::file_size(directory_ / "empty"), 0U);
  EXPECT_EQ(EntriesIn(directory_), 3);
}

TEST_F(ReplaceFileTest, ReplacesTheFileBehindASymbolicLink) {
  const fs::path folder = directory_ / "real";
  fs::create_directories(folder);
  struct Case {
    std::string link;
    fs::path target;  // relative targets are read from the link's folder
    fs::path replaced;
  };
  const std::vector<Case> cases{
      {"link.urdf", "real/template.urdf", folder / "template.urdf"},
      {"absolute.urdf", folder / "absolute.urdf", folder / "absolute.urdf"},
      {"chain.urdf", "link.urdf", folder / "template.urdf"},
      {"dangling.urdf", "real/created.urdf", folder / "created.urdf"},
  };
  std::ofstream(folder / "template.urdf") << "old";
  std::ofstream(folder / "absolute.urdf") << "old";
  for (const Case& c : cases) {
    fs::create_symlink(c.target, directory_ / c.link);
  }
  for (const Case& c : cases) {
    ASSERT_TRUE(ReplaceFile(directory_ / c.link, "new " + c.link)) << c.link;
    EXPECT_TRUE(fs::is_symlink(directory_ / c.link)) << c.link;
    EXPECT_EQ(ReadText(c.replaced), "new " + c.link);
  }
  EXPECT_EQ(EntriesIn(directory_), 5);
  EXPECT_EQ(EntriesIn(folder), 3);

  fs::create_symlink("loop.urdf", directory_ / "loop.urdf");
  EXPECT_FALSE(ReplaceFile(directory_ / "loop.urdf", "new"));
  EXPECT_EQ(EntriesIn(directory_), 6);
}

TEST_F(ReplaceFileTest, WhatIsNoRegularFileIsRefusedNeitherWrittenNorReplaced) {
  const fs::path pipe = directory_ / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
  fs::create_symlink("pipe", directory_ / "link_to_pipe");
  const fs::path socket_path = directory_ / "socket";
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  socket_path.string().copy(address.sun_path, sizeof(address.sun_path) - 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  // A reader holds the pipe open: a write into it would arrive there.
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  struct Case {
    fs::path target;
    fs::file_type kind;
  };
  const Case cases[] = {
      {pipe, fs::file_type::fifo},
      {directory_ / "link_to_pipe", fs::file_type::fifo},
      {socket_path, fs::file_type::socket},
      {directory_, fs::file_type::directory},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(ReplaceFile(c.target, "x")) << c.target;
    EXPECT_EQ(fs::status(c.target).type(), c.kind) << c.target;
  }
  char byte = 0;
  EXPECT_LE(::read(reader, &byte, 1), 0) << "a byte went into the pipe";
  ::close(reader);
  ::close(listener);
  EXPECT_EQ(EntriesIn(directory_), 3) << "no stray file";
  EXPECT_FALSE(ReplaceFile(directory_ / "missing" / "template.yaml", "x"));
  EXPECT_FALSE(ReplaceFile(directory_ / "", "x")) << "no file name";
}

// The devices are copies made in the test's folder: a refusal that regressed
// would replace the copies, never the machine's own.
TEST_F(ReplaceFileTest, ADeviceIsRefusedNeitherWrittenNorReplaced) {
  for (const auto& [name, device] : {std::pair{"null", test::Device::kNull}, std::pair{"full", test::Device::kFull}}) {
    const test::DeviceNode node = test::MakeDeviceNode(directory_, name, device);
    if (node.path.empty()) {
      GTEST_SKIP() << node.reason;
    }
    const dev_t number = StatusOf(node.path).st_rdev;
    fs::create_symlink(name, directory_ / ("link_to_" + std::string(name)));
    for (const fs::path& target : {node.path, directory_ / ("link_to_" + std::string(name))}) {
      EXPECT_FALSE(ReplaceFile(target, "x")) << target;
      EXPECT_TRUE(fs::is_character_file(target)) << target;
      EXPECT_EQ(StatusOf(target).st_rdev, number) << target;
    }
  }
  EXPECT_EQ(EntriesIn(directory_), 4) << "no stray file";
}

// A pipe that nobody reads would hold an open for writing for ever. Should the
// call wait all the same, the pipe's other end is opened after a generous
// bound, so that the test fails instead of hanging.
TEST_F(ReplaceFileTest, APipeWithoutReaderIsRefusedWithoutWaiting) {
  const fs::path pipe = directory_ / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
  auto call = std::async(std::launch::async, [&] { return ReplaceFile(pipe, "x"); });
  if (call.wait_for(std::chrono::seconds(60)) == std::future_status::timeout) {
    ADD_FAILURE() << "the call waited for a reader of the pipe";
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    call.wait();
    ::close(reader);
  }
  EXPECT_FALSE(call.get());
  EXPECT_TRUE(fs::is_fifo(pipe));
}

// The checks below run as a user without privileges, for whom permissions hold.

TEST_F(ReplaceFileTest, FailsWithoutTouchingAnythingWhereItCannotWrite) {
  struct Case {
    const char* name;
    fs::perms folder;
    fs::perms file;
  };
  const std::vector<Case> cases{
      {"read-only folder and file", fs::perms(0555), fs::perms(0444)},
      {"read-only file", fs::perms(0755), fs::perms(0444)},
  };
  for (const Case& c : cases) {
    const fs::path folder = directory_ / c.name;
    fs::create_directories(folder);
    GiveToUnprivilegedUser(folder);
    const fs::path path = FileOfUnprivilegedUser(folder / "template.yaml", "old", c.file);
    fs::permissions(folder, c.folder);
    const test::UnprivilegedRun run = test::RunUnprivileged([&] { return ReplaceFile(path, "new"); });
    if (!run.ran) {
      GTEST_SKIP() << run.reason;
    }
    EXPECT_FALSE(run.result) << c.name;
    EXPECT_EQ(ReadText(path), "old") << c.name;
    EXPECT_EQ(EntriesIn(folder), 1) << c.name;
  }
}

TEST_F(ReplaceFileTest, WritesInPlaceWhereANewFileCannotTakeTheOldOnesPlace) {
  struct Case {
    const char* name;
    fs::perms folder;  // once the file is there
    fs::perms file;
    bool of_root;  // the file stays root's: its owner cannot be given to a new file
  };
  const std::vector<Case> cases{
      {"folder takes no new file", fs::perms(0555), fs::perms(0640), false},
      {"file of another user", fs::perms(0755), fs::perms(0666), true},
  };
  for (const Case& c : cases) {
    if (const std::string refused = test::WhyNoFileCanBeGivenAway(); c.of_root && !refused.empty()) {
      GTEST_SKIP() << refused;
    }
    const fs::path path = FileToWriteInPlace(c.name, c.of_root, "a longer old content", c.file);
    const fs::path folder = path.parent_path();
    fs::permissions(folder, c.folder);
    const struct stat before = StatusOf(path);
    const test::UnprivilegedRun run = test::RunUnprivileged([&] { return ReplaceFile(path, "new"); });
    if (!run.ran) {
      GTEST_SKIP() << run.reason;
    }
    EXPECT_TRUE(run.result) << c.name;
    EXPECT_EQ(ReadText(path), "new") << c.name;
    const struct stat after = StatusOf(path);
    EXPECT_EQ(after.st_ino, before.st_ino) << c.name << ": the same file, rewritten";
    EXPECT_EQ(after.st_uid, before.st_uid) << c.name;
    EXPECT_EQ(after.st_mode, before.st_mode) << c.name;
    EXPECT_EQ(EntriesIn(folder), 1) << c.name;
  }
}

// The file is looked at before a new file is made to take its place; should
// it become a pipe after that look and before the write in place opens it
// (here through a hook on the access check between them), the pipe is
// neither waited for nor written, whether a reader holds it open or not.
TEST_F(ReplaceFileTest, APipePutInTheFilesPlaceBeforeAWriteInPlaceIsNeitherWaitedForNorWritten) {
  struct Case {
    const char* name;
    bool of_root;  // the file stays root's: its owner cannot be given to a new file
    bool read;     // a reader holds the pipe open, so that a write into it would succeed
  };
  const std::vector<Case> cases{
      {"folder takes no new file, pipe read", false, true},
      {"folder takes no new file, pipe without reader", false, false},
      {"file of another user, pipe read", true, true},
      {"file of another user, pipe without reader", true, false},
  };
  // A call that waits for a reader ends its process after this bound.
  constexpr unsigned kBoundSeconds = 10;
  for (const Case& c : cases) {
    if (const std::string refused = test::WhyNoFileCanBeGivenAway(); c.of_root && !refused.empty()) {
      GTEST_SKIP() << refused;
    }
    const fs::path path = FileToWriteInPlace(c.name, c.of_root, "old", fs::perms(0666));
    const fs::path folder = path.parent_path();
    const fs::path pipe = folder / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
    fs::permissions(pipe, fs::perms(0666));
    const int reader = c.read ? ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    ASSERT_EQ(reader >= 0, c.read);
    std::optional<test::UnprivilegedRun> run;
    std::string no_result;
    try {
      run = test::RunUnprivileged([&] {
        test::BeforeAccessCheckOf(path, [&] {
          fs::rename(pipe, path);
          if (!c.of_root) {
            fs::permissions(folder, fs::perms(0555));
          }
        });
        ::alarm(kBoundSeconds);
        return ReplaceFile(path, "new");
      });
    } catch (const std::runtime_error& error) {
      no_result = error.what();
    }
    char byte = 0;
    const bool written_into_pipe = c.read && ::read(reader, &byte, 1) > 0;
    if (c.read) {
      ::close(reader);
    }
    if (!run) {
      ADD_FAILURE() << c.name << ": no result, the call waited more than " << kBoundSeconds
                    << " s for a reader of the pipe or ended its process (" << no_result << ")";
      continue;
    }
    if (!run->ran) {
      GTEST_SKIP() << run->reason;
    }
    EXPECT_FALSE(run->result) << c.name;
    EXPECT_FALSE(written_into_pipe) << c.name << ": a byte went into the pipe";
    EXPECT_TRUE(fs::is_fifo(path)) << c.name << ": the pipe took the file's place and kept it";
    EXPECT_EQ(EntriesIn(folder), 1) << c.name << ": no stray file";
  }
}

TEST_F(ReplaceFileTest, AWriteCutShortByTheFileSizeLimitKeepsTheOldFileByteForByte) {
  constexpr rlim_t kLimit = 100 * 1024;
  const std::string old_content = Pattern(kLimit / 2, 'a');
  const fs::path folder = FolderOfUnprivilegedUser("limited", fs::perms(0755));
  const fs::path existing = FileOfUnprivilegedUser(folder / "approach.traj", old_content, fs::perms(0644));
  const fs::path created = folder / "new.traj";
  const test::UnprivilegedRun run = test::RunUnprivileged([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{kLimit, kLimit};
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0 && !ReplaceFile(existing, Pattern(2 * kLimit, 'A')) &&
           !ReplaceFile(created, Pattern(2 * kLimit, 'A'));
  });
  if (!run.ran) {
    GTEST_SKIP() << run.reason;
  }
  EXPECT_TRUE(run.result) << "both writes fail";
  EXPECT_EQ(ReadText(existing), old_content);
  EXPECT_FALSE(fs::exists(created)) << "nothing partial under the final name";
  EXPECT_EQ(EntriesIn(folder), 1);
}

}  // namespace
}  // namespace zantic::base
