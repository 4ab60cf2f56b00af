/*
 * Holds named files in memory. Put stores or replaces bytes and bumps a revision counter, Upload
 * stores only bytes whose CRC-32 matches the given one, and Find and Names read them back.
 */
#include "zantic/sim/file_store.hpp"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace zantic::sim {

std::uint32_t Crc32(const std::vector<std::uint8_t>& bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  const std::uint8_t* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    // zlib's crc32 takes a uInt length, so larger buffers are fed in chunks; chaining the calls
    // gives the same CRC as one call.
    const auto chunk = static_cast<uInt>(std::min<std::size_t>(left, std::numeric_limits<uInt>::max()));
    crc = crc32(crc, data, chunk);
    data += chunk;
    left -= chunk;
  }
  return static_cast<std::uint32_t>(crc);
}

void FileStore::Put(const std::string& name, std::vector<std::uint8_t> bytes) {
  files_[name] = std::move(bytes);
  ++revision_;
}

bool FileStore::Upload(const std::string& name, std::uint32_t crc, std::vector<std::uint8_t> bytes) {
  if (Crc32(bytes) != crc) {
    // A mismatch leaves the store and its revision untouched.
    return false;
  }
  Put(name, std::move(bytes));
  return true;
}

const std::vector<std::uint8_t>* FileStore::Find(const std::string& name) const {
  const auto found = files_.find(name);
  return found == files_.end() ? nullptr : &found->second;
}

std::vector<std::string> FileStore::Names() const {
  std::vector<std::string> names;
  names.reserve(files_.size());
  for (const auto& [name, bytes] : files_) {
    names.push_back(name);
  }
  return names;
}

}  // namespace zantic::sim
