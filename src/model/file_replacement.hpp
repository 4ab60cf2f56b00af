#pragma once

#include <string>
#include <string_view>

namespace zantic::uvo_impl {

// Replaces the file at `path` with `content`: writes a new file beside it,
// flushes it to the disk and renames it over the old one, so that the old
// file stays whole when anything fails; a symbolic link at `path` keeps
// pointing at the replaced file. Returns false on failure (nothing is left
// behind then).
bool ReplaceFile(const std::string& path, std::string_view content);

}  // namespace zantic::uvo_impl
