/*
 * Extracts, from a robot's URDF text, the collision mesh file of each link and the local file name
 * it will be saved under. CollisionMeshesOf parses the text through the shared description reader
 * and caps the link count by the robot's joints. It then walks the <link> children in document
 * order, building the link-to-mesh map and checking names as it goes.
 */
#include "peripherals/collision_meshes.hpp"

#include <tinyxml2.h>

#include <filesystem>
#include <set>
#include <stdexcept>

#include "base/description_limits.hpp"
#include "base/description_reader.hpp"
#include "peripherals/plain_file_name.hpp"
#include "robot/request_errors.hpp"

namespace zantic::uvo_impl {
namespace {

constexpr std::string_view kScope = "FileIO::DownloadCollisionMesh";
constexpr std::string_view kPackageScheme = "package://";

[[noreturn]] void Fail(std::string_view message) { throw std::runtime_error(Tagged(kScope, message)); }

// The file name of a link's first collision mesh, or null.
const char* CollisionMeshFile(const tinyxml2::XMLElement& link) {
  // Only the first <collision>, its first <geometry> and that one's first <mesh> are looked at; a
  // missing step yields null, and the caller then skips the link.
  const tinyxml2::XMLElement* collision = link.FirstChildElement("collision");
  const tinyxml2::XMLElement* geometry = collision ? collision->FirstChildElement("geometry") : nullptr;
  const tinyxml2::XMLElement* mesh = geometry ? geometry->FirstChildElement("mesh") : nullptr;
  return mesh ? mesh->Attribute("filename") : nullptr;
}

}  // namespace

std::map<std::string, std::string> CollisionMeshesOf(std::span<const std::uint8_t> description, std::size_t dof) {
  const std::string_view text(reinterpret_cast<const char*>(description.data()), description.size());
  const std::string tag = Tagged(kScope, "");
  tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
  const tinyxml2::XMLElement& robot =
      base::RequireRobotElement(document, text,
                                {.tag = tag,
                                 .not_xml = Tagged(kScope, "Failed to parse the URDF obtained from server"),
                                 .no_robot = Tagged(kScope, "Failed to find <robot> field in URDF")});
  base::RequireFewLinks(base::LinkCount(robot), dof, tag);
  std::map<std::string, std::string> meshes;
  std::set<std::string> local_names;
  for (const auto* link = robot.FirstChildElement("link"); link != nullptr; link = link->NextSiblingElement("link")) {
    const char* name = link->Attribute("name");
    if (name == nullptr) {
      Fail("Invalid link contained in URDF");
    }
    const char* file = CollisionMeshFile(*link);
    // A link without a mesh is skipped without claiming its name, so a later link of the same name
    // may still supply one.
    if (file == nullptr || meshes.contains(name)) {
      continue;
    }
    std::string_view mesh(file);
    if (mesh.starts_with(kPackageScheme)) {
      mesh.remove_prefix(kPackageScheme.size());
    }
    const std::string local_name = LocalMeshName(name, std::string(mesh));
    // Two different links can give the same local name: "a" with mesh "m.stl" and "a.stl" with
    // mesh "m" both give "a.stl", and the second one throws.
    if (!IsPlainFileName(name) || !IsPlainFileName(local_name) || !local_names.insert(local_name).second) {
      Fail("Invalid link contained in URDF");
    }
    meshes.emplace(name, mesh);
  }
  return meshes;
}

std::string LocalMeshName(const std::string& link, const std::string& mesh) {
  return link + std::filesystem::path(mesh).extension().string();
}

}  // namespace zantic::uvo_impl
