#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>

namespace zantic::uvo_impl {

// The collision meshes of a robot description (URDF text, read up to its
// first zero byte): link name -> mesh file name on the robot ("package://"
// removed), in link-name order, from the first collision geometry of each
// link that has a mesh with a file name; a link name met again keeps its
// first mesh. Every link must have a name; a link with a mesh names a local
// file (LocalMeshName), so its name and that local file name must be plain
// file names (IsPlainFileName: no control character in the mesh's
// extension either) and no two links may give the same local file name.
// The text is read by the one reader of a robot's description
// (base::RequireRobotElement, whose bounds are checked before it is parsed).
// The description of a robot of `dof` joints may list at most
// base::MaxDescriptionLinks(dof) links, which bounds the files a download
// writes. Throws std::runtime_error with the tag
// "FileIO::DownloadCollisionMesh": "Failed to parse the URDF obtained from
// server", "Failed to find <robot> field in URDF", "Invalid link contained in
// URDF", and those of the reader's bounds and base::RequireFewLinks.
std::map<std::string, std::string> CollisionMeshesOf(std::span<const std::uint8_t> description, std::size_t dof);

// The local file name of a link's mesh: `link` + the extension of `mesh`,
// "link3.stl" for the mesh "robot/meshes/link3_col.stl".
std::string LocalMeshName(const std::string& link, const std::string& mesh);

}  // namespace zantic::uvo_impl
