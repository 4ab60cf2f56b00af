#pragma once

#include <filesystem>
#include <string>

#include "zantic/sim/file_store.hpp"

namespace zantic::sim {

/// Folder of the generic 7-joint arm below the data folder; it is also the
/// package name through which the description refers to its meshes.
inline constexpr const char* kArmPackage = "generic_arm7";
/// The description's link at which a tool is mounted.
inline constexpr const char* kFlangeLink = "flange";

/// Name under which the robot serves its description: `<serial_number>.urdf`.
inline std::string DescriptionFileName(const std::string& serial_number) { return serial_number + ".urdf"; }

/// Fills `store` with the arm description of `data_dir`: the description file
/// kArmPackage/kArmPackage.urdf under the name `<serial_number>.urdf`, and
/// every other file of the package folder under its path relative to
/// `data_dir` (kArmPackage/meshes/link1.stl), which is the name a client asks
/// for once it has removed "package://". Throws std::runtime_error when the
/// description file cannot be read.
void LoadArmDescription(const std::filesystem::path& data_dir, const std::string& serial_number,
                        FileStore& store);

}  // namespace zantic::sim
