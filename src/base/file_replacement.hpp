#pragma once

#include <filesystem>
#include <string_view>

namespace zantic::base {

// Makes `content` the whole content of the file at `path`, the one way every
// file of the user's is written (downloads and synchronised templates).
//
// The content goes into a new file beside the target, is flushed to the disk
// and then renamed over the target, so a failed write (a full disk, a
// file-size limit) leaves the old file as it was and nothing partial under
// its name. A missing target is created as a plain open would create it (mode
// 0666 less the umask). An existing target must be writable by the caller;
// the new file takes over its permission bits, owner and group. A symbolic
// link at `path` is followed (through every link in a chain) and the file it
// names is replaced, the link staying as it is. Hard links to the old file
// keep the old content: the name receives a new file. Extended attributes
// and access control lists are not copied.
//
// The target is written in place instead (truncated, then written) where a
// new file cannot take its place: when its folder refuses a new file
// (permission) or its owner or group cannot be given to the new file (an
// unprivileged caller writing another user's file). A failure then may leave
// the target partly written.
//
// A target that is not a regular file once links are followed (a pipe, a
// socket, a device, a folder) is refused: false, and it is neither opened
// for writing nor replaced, so a pipe that nobody reads cannot hold the call.
//
// Returns true when every byte was written and flushed; on false no stray
// file is left behind. Blocks for the file system's writes, never for a
// reader of a pipe.
bool ReplaceFile(const std::filesystem::path& path, std::string_view content);

}  // namespace zantic::base
