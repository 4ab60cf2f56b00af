#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace zantic::uvo_impl {

// Whether `name` can name a file inside a directory and nothing else: not
// empty, not "." or "..", without '/' and without a zero byte.
bool IsPlainFileName(std::string_view name);

// The collision meshes of a robot description (URDF text, read up to its
// first zero byte): link name -> mesh file name on the robot ("package://"
// removed), in link-name order, from the first collision geometry of each
// link that has a mesh with a file name; a link name met again keeps its
// first mesh. Every link must have a name that IsPlainFileName accepts,
// because it names a local file.
// Throws std::runtime_error with the tag "FileIO::DownloadCollisionMesh":
// "Failed to parse the URDF obtained from server", "Failed to find <robot>
// field in URDF" or "Invalid link contained in URDF".
std::map<std::string, std::string> CollisionMeshesOf(std::span<const std::uint8_t> description);

// The local file of a link's mesh: `save_dir` / (`link` + the extension of
// `mesh`), "link3.stl" for the mesh "robot/meshes/link3_col.stl".
std::filesystem::path LocalMeshFile(const std::filesystem::path& save_dir, const std::string& link,
                                    const std::string& mesh);

}  // namespace zantic::uvo_impl
