/*
 * Checks CollisionMeshesOf, which reads the bytes of a robot description and returns a map from
 * link name to the mesh file that link names, and LocalMeshName, which forms the local file name
 * of a link's mesh. The helpers build descriptions as text: MeshLink wraps one link with a single
 * collision mesh, Robot wraps links in a robot root, and ExpectRefused requires a runtime_error
 * carrying the collision-mesh download scope and the given message. The tests cover which links
 * yield an entry, refused names, clashing local names, the link-count and attribute bounds, and
 * broken text.
 */
#include "peripherals/collision_meshes.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "xml_attributes.hpp"

namespace zantic::uvo_impl {
namespace {

// The joint count of the robot whose description is read.
constexpr std::size_t kDof = 7;

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::string MeshLink(const std::string& name_attribute, const std::string& file) {
  return "<link " + name_attribute + "><collision><geometry><mesh filename=\"" + file +
         "\"/></geometry></collision></link>";
}

std::string Robot(const std::string& links) { return "<?xml version=\"1.0\"?><robot name=\"r\">" + links + "</robot>"; }

// FAIL ends only this helper, so a caller's loop goes on to its next case, and the description is
// streamed so the failing case can be told apart.
void ExpectRefused(const std::string& description, const std::string& message) {
  try {
    CollisionMeshesOf(Bytes(description), kDof);
    FAIL() << "accepted " << description;
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(error.what(), "[zantic::uvo::FileIO::DownloadCollisionMesh] " + message) << description;
  }
}

TEST(CollisionMeshes, EachLinkWithAMeshNamesItsFileWithoutThePackageScheme) {
  const std::string description = Robot(
      MeshLink("name=\"link3\"", "package://robot/meshes/link3_col.stl") +
      MeshLink("name=\"link1\"", "meshes/link1.dae") +
      "<link name=\"box\"><collision><geometry><box size=\"1 1 1\"/></geometry></collision></link>"
      "<link name=\"bare\"/>"
      "<link name=\"nofile\"><collision><geometry><mesh/></geometry></collision></link>"
      "<link name=\"second\"><collision><geometry><cylinder/></geometry></collision>"
      "<collision><geometry><mesh filename=\"second.stl\"/></geometry></collision></link>" +
      MeshLink("name=\"link1\"", "other.stl") + MeshLink("name=\"twin\"", "package://robot/meshes/link3_col.stl"));
  const std::map<std::string, std::string> expected{
      {"link1", "meshes/link1.dae"}, {"link3", "robot/meshes/link3_col.stl"}, {"twin", "robot/meshes/link3_col.stl"}};
  EXPECT_EQ(CollisionMeshesOf(Bytes(description), kDof), expected);
}

// The bytes after the zero, here <<not xml, would fail to parse, so the single mesh found shows
// that they are never read.
TEST(CollisionMeshes, TheTextEndsAtItsFirstZeroByte) {
  std::vector<std::uint8_t> bytes = Bytes(Robot(MeshLink("name=\"a\"", "a.stl")));
  bytes.push_back(0);
  const auto garbage = Bytes("<<not xml");
  bytes.insert(bytes.end(), garbage.begin(), garbage.end());
  EXPECT_EQ(CollisionMeshesOf(bytes, kDof).size(), 1U);
}

TEST(CollisionMeshes, LinkNamesThatAreNotOnePlainFileNameAreRefused) {
  for (const std::string name : {"../x", "/abs", "a/b", "", ".", "..", "x/", "/", "\x1b[2J", "\xc2\x9b" "2J", "\x9b"}) {
    ExpectRefused(Robot(MeshLink("name=\"ok\"", "ok.stl") + MeshLink("name=\"" + name + "\"", "m.stl")),
                  "Invalid link contained in URDF");
  }
  // The mesh's extension becomes part of the local name.
  ExpectRefused(Robot(MeshLink("name=\"ok\"", "m.st\x1b[2Jl")), "Invalid link contained in URDF");
  // A link with no name attribute at all is refused even without a mesh, unlike the odd names that
  // mesh-less links may carry below.
  ExpectRefused(Robot(MeshLink("name=\"ok\"", "ok.stl") + "<link/>"), "Invalid link contained in URDF");
}

// Names such as .., ../x and a/b pass because no file is formed from them: a bare link, a box and
// a mesh without a filename all yield no entry.
TEST(CollisionMeshes, LinksWithoutAMeshNameNoFileAndMayHaveAnyName) {
  const std::string box = "<collision><geometry><box size=\"1 1 1\"/></geometry></collision>";
  const std::string description =
      Robot("<link name=\"..\"/><link name=\"../x\">" + box + "</link><link name=\"a/b\">" +
            "<collision><geometry><mesh/></geometry></collision></link>" + MeshLink("name=\"ok\"", "ok.stl"));
  EXPECT_EQ(CollisionMeshesOf(Bytes(description), kDof), (std::map<std::string, std::string>{{"ok", "ok.stl"}}));
}

TEST(CollisionMeshes, LinksWhoseLocalFilesWouldShareANameAreRefused) {
  struct Case {
    std::string links;
    std::size_t meshes;  // 0: refused
  };
  // Link a with x.stl saves as a.stl, and link a.stl with the extensionless meshes/mesh saves as
  // a.stl too, so both orders clash. Likewise a. with meshes/x and a with y. both give a.
  const std::vector<Case> cases{
      {MeshLink("name=\"a\"", "x.stl") + MeshLink("name=\"a.stl\"", "meshes/mesh"), 0},
      {MeshLink("name=\"a.stl\"", "meshes/mesh") + MeshLink("name=\"a\"", "x.stl"), 0},
      {MeshLink("name=\"a.\"", "meshes/x") + MeshLink("name=\"a\"", "y."), 0},
      // Another extension, or a repeated link that keeps its first mesh, names no second file.
      {MeshLink("name=\"a\"", "x.stl") + MeshLink("name=\"a.stl\"", "mesh.dae"), 2},
      {MeshLink("name=\"a\"", "x.stl") + MeshLink("name=\"a\"", "y.stl"), 1},
      {MeshLink("name=\"a\"", "x.stl") + "<link name=\"a.stl\"/>", 1},
  };
  for (const Case& c : cases) {
    if (c.meshes == 0) {
      ExpectRefused(Robot(c.links), "Invalid link contained in URDF");
    } else {
      EXPECT_EQ(CollisionMeshesOf(Bytes(Robot(c.links)), kDof).size(), c.meshes) << c.links;
    }
  }
}

TEST(CollisionMeshes, ABrokenDescriptionIsRefused) {
  ExpectRefused("", "Failed to parse the URDF obtained from server");
  ExpectRefused("<robot><link name=\"a\"></robot>", "Failed to parse the URDF obtained from server");
  ExpectRefused("<?xml version=\"1.0\"?><model/>", "Failed to find <robot> field in URDF");
}

std::string MeshLinks(int count) {
  std::string links;
  for (int link = 0; link < count; ++link) {
    links += MeshLink("name=\"l" + std::to_string(link) + "\"", "m.stl");
  }
  return links;
}

// For 7 joints the bound is 2 * 7 + 32 = 46, so 46 mesh links pass and 47 fail; with 8 joints the
// bound is 48 and the same 47 pass.
TEST(CollisionMeshes, AtMostTwoLinksPerJointAndThirtyTwoMoreAreRead) {
  EXPECT_EQ(CollisionMeshesOf(Bytes(Robot(MeshLinks(46))), kDof).size(), 46U);
  ExpectRefused(Robot(MeshLinks(47)), "The URDF obtained from server lists [47] links, expecting at most [46]");
  EXPECT_EQ(CollisionMeshesOf(Bytes(Robot(MeshLinks(47))), 8).size(), 47U);
}

// The second case puts the attributes on an end tag, which is not well-formed XML, yet the
// expected message is the attribute bound and not the parse failure.
TEST(CollisionMeshes, ATagOfManyAttributesIsRefusedBeforeTheTextIsParsed) {
  for (const std::string& description :
       {Robot(MeshLink("name=\"l\"" + test::XmlAttributes(20000), "m.stl")),
        Robot(MeshLink("name=\"l\"", "m.stl") + "<link name=\"e\"></link" + test::XmlAttributes(20000) + ">")}) {
    ExpectRefused(description, "The URDF obtained from server has an element with more than [64] attributes");
  }
}

// Only the last dot of the file's final path part counts: link3_col.stl gives .stl, mesh gives
// nothing, the dot of robot.d lies in a directory, and b.tar.gz gives only .gz.
TEST(CollisionMeshes, TheLocalFileIsTheLinkWithTheMeshExtension) {
  EXPECT_EQ(LocalMeshName("link3", "robot/meshes/link3_col.stl"), "link3.stl");
  EXPECT_EQ(LocalMeshName("link3", "robot/meshes/mesh"), "link3");
  EXPECT_EQ(LocalMeshName("link3", "robot.d/mesh"), "link3");
  EXPECT_EQ(LocalMeshName("link3", "a/b.tar.gz"), "link3.gz");
}

}  // namespace
}  // namespace zantic::uvo_impl
