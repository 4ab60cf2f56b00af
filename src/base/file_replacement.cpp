#include "base/file_replacement.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <system_error>

namespace zantic::base {
namespace {

namespace fs = std::filesystem;

// As many symbolic links in a chain as the kernel follows.
constexpr int kMaxLinksFollowed = 40;
// Room left in a temporary's name for its dot and random suffix, within the
// 255 bytes that a file name may have.
constexpr std::size_t kMaxNameInTemporary = 200;
constexpr int kMaxTemporaryAttempts = 100;

// The file that `path` names once every symbolic link is followed (a missing
// file included: it is created there); nothing when a link cannot be read or
// links lead on and on.
std::optional<fs::path> FollowLinks(fs::path path) {
  for (int followed = 0; followed <= kMaxLinksFollowed; ++followed) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
      return path;
    }
    std::error_code error;
    const fs::path target = fs::read_symlink(path, error);
    if (error) {
      return std::nullopt;
    }
    path = path.parent_path() / target;  // an absolute target replaces the folder
  }
  return std::nullopt;
}

bool WriteAll(int descriptor, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = ::write(descriptor, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Writes the open file whole, flushes it to the disk and closes it.
bool WriteAndClose(int descriptor, std::string_view content) {
  bool written = WriteAll(descriptor, content) && ::fsync(descriptor) == 0;
  written = ::close(descriptor) == 0 && written;
  return written;
}

// Truncates and writes the regular file at `path`. Opened without blocking
// and checked once open, so that a pipe or a device put in the file's place
// since it was looked at is neither waited for nor written.
bool WriteInPlace(const fs::path& path, std::string_view content) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    return false;
  }
  struct stat opened {};
  if (::fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(descriptor);
    return false;
  }
  return WriteAndClose(descriptor, content);
}

// The new file that takes the target's place once it is written.
struct Temporary {
  fs::path path;
  int descriptor = -1;
  // Why no file could be created (an errno value); 0 once it is.
  int error = 0;
};

// Creates a file of a name of its own beside `path`, ".<name>.<six random
// characters>", with `mode` less the umask.
Temporary CreateBeside(const fs::path& path, mode_t mode) {
  static constexpr char kCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof(kCharacters) - 2);
  std::string prefix = ".";
  prefix.append(path.filename().string(), 0, kMaxNameInTemporary);
  prefix += '.';
  Temporary temporary;
  for (int attempt = 0; attempt < kMaxTemporaryAttempts; ++attempt) {
    std::string name = prefix;
    for (int i = 0; i < 6; ++i) {
      name += kCharacters[pick(random)];
    }
    temporary.path = path.parent_path() / name;
    temporary.descriptor = ::open(temporary.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    temporary.error = temporary.descriptor < 0 ? errno : 0;
    if (temporary.error != EEXIST) {
      break;
    }
  }
  return temporary;
}

// Gives the new file the owner, group and permission bits of `existing`.
bool TakeOver(int descriptor, const struct stat& existing) {
  struct stat created {};
  if (::fstat(descriptor, &created) != 0) {
    return false;
  }
  const bool owned_alike = created.st_uid == existing.st_uid && created.st_gid == existing.st_gid;
  // A change of owner clears the set-user-ID and set-group-ID bits: the mode comes after it.
  return (owned_alike || ::fchown(descriptor, existing.st_uid, existing.st_gid) == 0) &&
         ::fchmod(descriptor, existing.st_mode & 07777) == 0;
}

void Discard(const Temporary& temporary) {
  ::close(temporary.descriptor);
  ::unlink(temporary.path.c_str());
}

// Makes a rename in the folder of `path` durable; a folder that cannot be
// flushed changes nothing of the result.
void FlushFolderOf(const fs::path& path) {
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor >= 0) {
    ::fsync(descriptor);
    ::close(descriptor);
  }
}

}  // namespace

bool ReplaceFile(const fs::path& link_or_path, std::string_view content) {
  const std::optional<fs::path> path = FollowLinks(link_or_path);
  if (!path || !path->has_filename()) {
    return false;
  }
  struct stat existing {};
  const bool exists = ::stat(path->c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) {
    return false;
  }
  if (exists && ::faccessat(AT_FDCWD, path->c_str(), W_OK, AT_EACCESS) != 0) {
    return false;
  }
  // The new content of an existing file stays readable by the caller alone
  // until the new file has the old one's owner and mode.
  const Temporary temporary = CreateBeside(*path, exists ? 0600 : 0666);
  if (temporary.descriptor < 0) {
    const bool folder_refused = temporary.error == EACCES || temporary.error == EPERM;
    return exists && folder_refused && WriteInPlace(*path, content);
  }
  if (exists && !TakeOver(temporary.descriptor, existing)) {
    Discard(temporary);
    return WriteInPlace(*path, content);
  }
  if (!WriteAndClose(temporary.descriptor, content) || std::rename(temporary.path.c_str(), path->c_str()) != 0) {
    ::unlink(temporary.path.c_str());
    return false;
  }
  FlushFolderOf(*path);
  return true;
}

}  // namespace zantic::base
