#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zantic::sim {

/// CRC-32 (reflected 0xEDB88320, as zlib computes it) of `bytes`.
std::uint32_t Crc32(const std::vector<std::uint8_t>& bytes);

/// Named files kept in memory, as the robot stores trajectories, projects and
/// its description. Names are plain keys: nothing here touches the disk.
class FileStore {
 public:
  /// Stores `bytes` under `name`, replacing an earlier file of that name.
  void Put(const std::string& name, std::vector<std::uint8_t> bytes);
  /// Stores an upload when `crc` (the 32-bit pattern the sender computed)
  /// matches the bytes; returns false and keeps nothing otherwise.
  bool Upload(const std::string& name, std::uint32_t crc, std::vector<std::uint8_t> bytes);
  /// The file called `name`, or null.
  const std::vector<std::uint8_t>* Find(const std::string& name) const;
  /// All names in ascending byte order.
  std::vector<std::string> Names() const;
  /// A count that grows with every file stored, so that a reader of a file
  /// can tell whether it may have changed.
  std::uint64_t revision() const { return revision_; }

 private:
  std::map<std::string, std::vector<std::uint8_t>> files_;
  std::uint64_t revision_ = 0;
};

}  // namespace zantic::sim
