#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace zantic::uvo_impl {

// A local file as read for an upload.
struct LoadedFile {
  enum class Outcome {
    kLoaded,
    // Not a regular file, or it could not be opened or read.
    kNotLoadable,
    // Larger than the limit given; nothing of it was read.
    kTooLarge,
  };
  Outcome outcome = Outcome::kNotLoadable;
  // The file's size in bytes, once it is known to be a regular file.
  std::uintmax_t size = 0;
  std::vector<std::uint8_t> bytes;
  // CRC-32 of `bytes`.
  std::uint32_t crc = 0;
};

// Reads the regular file `path` whole, when its size (looked up first) is at
// most `max_size` bytes. A directory, a missing file or any other kind of
// file is not loadable; a file that shrinks while it is read is not either.
LoadedFile LoadFile(const std::filesystem::path& path, std::uintmax_t max_size);

// Makes `bytes` the content of the file `path`, created or replaced whole as
// base::ReplaceFile does. True only when every byte was written and flushed;
// on false an existing file is as it was, unless it had to be written in place.
bool WriteBytesToFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace zantic::uvo_impl
