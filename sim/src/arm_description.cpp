/*
 * Copies the arm description package from data_dir into a FileStore. The package's main URDF is
 * stored under the name DescriptionFileName gives for the serial number, and every other regular
 * file is stored under its path relative to data_dir, with forward slashes. Any unreadable file
 * throws runtime_error and stops the copy, leaving the files stored before it in place.
 */
#include "zantic/sim/arm_description.hpp"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zantic::sim {
namespace {

std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read arm description file " + path.string());
  }
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

void LoadArmDescription(const std::filesystem::path& data_dir, const std::string& serial_number,
                        FileStore& store) {
  const std::filesystem::path package = data_dir / kArmPackage;
  const std::filesystem::path description = package / (std::string(kArmPackage) + ".urdf");
  store.Put(DescriptionFileName(serial_number), ReadWholeFile(description));
  for (const auto& entry : std::filesystem::recursive_directory_iterator(package)) {
    if (entry.is_regular_file() && entry.path() != description) {
      store.Put(entry.path().lexically_relative(data_dir).generic_string(), ReadWholeFile(entry.path()));
    }
  }
}

}  // namespace zantic::sim
