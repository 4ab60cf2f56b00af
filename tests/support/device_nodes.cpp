#include "device_nodes.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zantic::test {
namespace {

// The numbers of the machine's memory devices: major 1, minor 3 for null and 7 for full.
constexpr unsigned kMemoryDevices = 1;

unsigned MinorOf(Device device) { return device == Device::kNull ? 3 : 7; }

// Whether a write of one byte into the open `descriptor` goes as into `device`.
bool WritesAs(Device device, int descriptor) {
  const char byte = 0;
  const ssize_t written = ::write(descriptor, &byte, 1);
  return device == Device::kNull ? written == 1 : written < 0 && errno == ENOSPC;
}

DeviceNode NoNode(const std::filesystem::path& made, const std::string& reason) {
  if (!made.empty()) {
    ::unlink(made.c_str());
  }
  return {{}, reason};
}

}  // namespace

DeviceNode MakeDeviceNode(const std::filesystem::path& folder, const std::string& name, Device device) {
  const std::filesystem::path path = folder / name;
  if (::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(kMemoryDevices, MinorOf(device))) != 0) {
    return NoNode({}, "no device node can be made in " + folder.string() + " (mknod: " + std::strerror(errno) +
                          "); it takes root");
  }
  // The mode of mknod is less the umask.
  ::chmod(path.c_str(), 0666);
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (descriptor < 0) {
    return NoNode(path, "a device node made in " + folder.string() + " cannot be opened (" + std::strerror(errno) +
                            "): its file system is mounted nodev");
  }
  const bool as_the_device = WritesAs(device, descriptor);
  ::close(descriptor);
  if (!as_the_device) {
    return NoNode(path, "a device node made in " + folder.string() + " does not write as the machine's own");
  }
  return {path, ""};
}

}  // namespace zantic::test
