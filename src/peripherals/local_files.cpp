/*
 * Loads a whole local file into memory together with its CRC-32, and writes bytes back through
 * base::ReplaceFile. Failures are logged at debug level and reported through the result instead of
 * being thrown.
 */
#include "peripherals/local_files.hpp"

#include <fstream>
#include <optional>
#include <system_error>

#include "base/file_replacement.hpp"
#include "base/logger.hpp"
#include "client/crc32.hpp"

namespace zantic::uvo_impl {
namespace {

// The size of the regular file `path`, or nothing for any other kind of file.
std::optional<std::uintmax_t> RegularFileSize(const std::filesystem::path& path) {
  // The error_code overloads keep filesystem errors from throwing; a failed status check counts as
  // "not a regular file".
  std::error_code error;
  // A symbolic link to a regular file passes, since the status checked is that of its target.
  if (!std::filesystem::is_regular_file(path, error)) {
    return std::nullopt;
  }
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  return error ? std::nullopt : std::optional(size);
}

}  // namespace

LoadedFile LoadFile(const std::filesystem::path& path, std::uintmax_t max_size) {
  auto& logger = base::Logger::instance();
  LoadedFile file;
  const auto size = RegularFileSize(path);
  if (!size) {
    logger.Debug("Failed to open file [{}]", path.string());
    return file;
  }
  file.size = *size;
  // Compared before opening, so an oversized file is never read; size stays set.
  if (file.size > max_size) {
    file.outcome = LoadedFile::Outcome::kTooLarge;
    return file;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    logger.Debug("Failed to open file [{}]", path.string());
    return file;
  }
  file.bytes.resize(file.size);
  in.read(reinterpret_cast<char*>(file.bytes.data()), static_cast<std::streamsize>(file.size));
  // A short read, for example 100 bytes where the size said 120, counts as a failure. Clearing the
  // bytes means only a loaded file carries content, while size stays set. Bytes added after the
  // size lookup are not read.
  if (!in || static_cast<std::uintmax_t>(in.gcount()) != file.size) {
    logger.Debug("Failed to read file [{}] into raw bytes", path.string());
    file.bytes.clear();
    return file;
  }
  file.crc = Crc32(file.bytes);
  file.outcome = LoadedFile::Outcome::kLoaded;
  return file;
}

bool WriteBytesToFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  if (!base::ReplaceFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
    base::Logger::instance().Debug("Failed to save raw bytes to file [{}]", path.string());
    return false;
  }
  return true;
}

}  // namespace zantic::uvo_impl
