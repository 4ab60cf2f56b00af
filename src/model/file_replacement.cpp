/*
 * Replaces a file's content so that a failure leaves the old file whole. ReplaceFile resolves a
 * symbolic link and creates a temporary file beside the target. It copies the target's
 * permissions, writes through WriteAll, syncs and closes the file, then renames it over the
 * target; it removes the temporary file when any step fails.
 */
#include "model/file_replacement.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace zantic::uvo_impl {
namespace {

bool WriteAll(int descriptor, std::string_view content) {
  while (!content.empty()) {
    // write may take fewer bytes than offered; the loop goes on with the rest.
    const ssize_t written = ::write(descriptor, content.data(), content.size());
    if (written < 0) {
      // A write interrupted by a signal is retried.
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

bool ReplaceFile(const std::string& link_or_path, std::string_view content) {
  // A symbolic link keeps pointing at the file, which is replaced beside itself.
  std::error_code error;
  // canonical follows the whole chain of links, so the rename replaces the target rather than the
  // link. An error from either call is caught below.
  const std::string path = std::filesystem::is_symlink(link_or_path, error)
                               ? std::filesystem::canonical(link_or_path, error).string()
                               : link_or_path;
  if (error) {
    return false;
  }
  // The temporary file sits in the same directory, so the rename stays on one file system. mkstemp
  // replaces the six X's.
  std::string temporary = path + ".XXXXXX";
  std::vector<char> pattern(temporary.begin(), temporary.end());
  pattern.push_back('\0');
  const int descriptor = ::mkstemp(pattern.data());
  if (descriptor < 0) {
    return false;
  }
  temporary = pattern.data();
  // Keep the permissions of the file replaced (mkstemp creates it 0600).
  struct stat existing {};
  // When the file does not exist yet, stat fails and the new file keeps mkstemp's mode.
  bool written = ::stat(path.c_str(), &existing) != 0 || ::fchmod(descriptor, existing.st_mode & 07777) == 0;
  written = written && WriteAll(descriptor, content) && ::fsync(descriptor) == 0;
  // close comes first, so the descriptor is closed even after a failed write.
  written = ::close(descriptor) == 0 && written;
  if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace zantic::uvo_impl
