#pragma once

#include <filesystem>
#include <string>

namespace zantic::test {

/// A character device as the machine has it under /dev.
enum class Device {
  kNull,  ///< takes every byte and keeps none, like /dev/null
  kFull,  ///< refuses every byte as from a full disk (ENOSPC), like /dev/full
};

/// A device node made by MakeDeviceNode.
struct DeviceNode {
  /// The node's path; empty when none could be made.
  std::filesystem::path path;
  /// Why none could be made, for the skip of the test that needs it.
  std::string reason;
};

/// Makes a node of `device` named `name` in `folder` (mode 0666), for the
/// tests of what refuses a device: a refusal that regresses then writes into
/// or replaces that copy in the test's own folder, never the machine's own
/// /dev/null or /dev/full. The node is checked to open and write as the
/// device does. Needs the right to make device nodes (root) and a folder on
/// a file system that lets them be opened (not mounted "nodev"); no node is
/// left behind when either is missing.
DeviceNode MakeDeviceNode(const std::filesystem::path& folder, const std::string& name, Device device);

}  // namespace zantic::test
