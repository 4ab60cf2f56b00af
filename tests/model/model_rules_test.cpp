// The Model's pure pieces: the configuration score, the model built from a
// description and the joint-origin copies of the two file synchronisations.
#include <gtest/gtest.h>
#include <tinyxml2.h>
#include <yaml-cpp/yaml.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "comma_locale.hpp"
#include "model/configuration_score.hpp"
#include "model/description_sync.hpp"
#include "model/model_state.hpp"
#include "model/physical_inertia.hpp"
#include "model/rbd/kinematics.hpp"
#include "model/rbd/spatial.hpp"
#include "model/tool_payload.hpp"
#include "rbd_test_support.hpp"

namespace zantic::uvo_impl {
namespace {

// Quiet NaN and infinity, fed to the score, the tool record checks, the number reader and the YAML
// writer to show how each treats values that are not finite.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Reason given when a test skips after its checks have already run: the comma-decimal C++ locale
// was in force for them, but no C locale with a comma could be made, so that half of the locale
// coverage did not happen.
constexpr const char* kOnlyTheCppLocale =
    "no C locale with a decimal comma can be made here; only the C++ locale was changed";

// The two inputs have different breakpoints, read off these cases: the first maps 0.04→10,
// 0.08→20, 0.15→40 and 0.22 or 0.3→100; the second maps 0.04→10, 0.08→20, 0.3→40 and 0.75, 1e9 or
// +∞→100. Midpoints check linearity: 0.115, halfway from 0.08 to 0.15, scores 30; 0.525, halfway
// from 0.3 to 0.75, scores 70. Zero, negatives, NaN and −∞ score 0.
TEST(ConfigurationScore, IsPiecewiseLinearBetweenItsThresholds) {
  struct Case {
    double first, second, first_score, second_score;
  };
  const std::vector<Case> cases{
      {0.08, 0.3, 20.0, 40.0},   {0.3, 0.75, 100.0, 100.0}, {0.15, 0.08, 40.0, 20.0},
      {0.22, 1e9, 100.0, 100.0}, {0.04, 0.04, 10.0, 10.0},  {0.0, 0.0, 0.0, 0.0},
      {-0.01, -5.0, 0.0, 0.0},   {kNaN, kNaN, 0.0, 0.0},    {-kInf, kInf, 0.0, 100.0},
      {0.115, 0.19, 30.0, 30.0}, {0.185, 0.525, 70.0, 70.0}};
  for (const Case& c : cases) {
    // The pair of scores comes back in the order of the two inputs.
    const auto [first, second] = ConfigurationScore(c.first, c.second);
    EXPECT_NEAR(first, c.first_score, 1e-12) << c.first;
    EXPECT_NEAR(second, c.second_score, 1e-12) << c.second;
  }
}


// Turns the named joint of the test arm from revolute to fixed by rewriting the first `<joint
// name="…" type="revolute"` text, so the description parses one movable joint fewer; it relies on
// the arm's text using double quotes and that attribute order.
std::string ArmWithFixed(const std::string& joint) {
  std::string urdf = rbd::testing::arm7Urdf();
  const std::string moving = "<joint name=\"" + joint + "\" type=\"revolute\"";
  urdf.replace(urdf.find(moving), moving.size(), "<joint name=\"" + joint + "\" type=\"fixed\"");
  return urdf;
}

TEST(ModelState, RefusesADescriptionWhoseJointCountIsNotTheRobots) {
  // Each case is a description, the joint count claimed for the robot, and the count the parser
  // finds: the 7-joint arm against 6 and 8, and the arm with joint7 fixed, 6 movable joints,
  // against 7. The message must name both counts.
  for (const auto& [urdf, dof, parsed] : {std::tuple{rbd::testing::arm7Urdf(), 6U, 7}, {rbd::testing::arm7Urdf(), 8U, 7},
                                          {ArmWithFixed("joint7"), 7U, 6}}) {
    try {
      BuildModelState(urdf, dof, {0.0, 0.0, -9.81}, std::nullopt);
      ADD_FAILURE() << "accepted " << dof;
    } catch (const std::logic_error& error) {
      EXPECT_EQ(error.what(), "[zantic::uvo::Model] Incorrect robot degrees of freedom parsed from URDF: [" +
                                  std::to_string(parsed) + "], expecting [" + std::to_string(dof) + "]");
    }
  }
}

TEST(ModelState, RefusesADescriptionBeforeBuildingAnything) {
  // Each description the support library lists as refused must throw with exactly its stored
  // message; any std::exception is caught, so the message alone tells the cases apart.
  for (const rbd::testing::RefusedDescription& c : rbd::testing::refusedArmDescriptions()) {
    try {
      BuildModelState(c.urdf, 7, {0.0, 0.0, -9.81}, std::nullopt);
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const std::exception& error) {
      EXPECT_EQ(error.what(), c.message) << c.name;
    }
  }
}

TEST(ModelState, AnArmOfTheLargestAllowedSizesAndValuesStaysFinite) {
  // 15 joints and 47 fixed links, every origin 1000 m along each axis, every
  // mass and inertia entry at its bound (the rank-one inertia of a rod, which
  // a body may have), and a tool of the largest allowed values on the last.
  constexpr int kJoints = 15;
  // l0 plus 61 further links: links 1 to 15 hang on revolute joints and 16 to 61 on fixed ones, so
  // the last, named flange, sits 61 joints from the base.
  constexpr int kLinks = 62;
  const std::string inertial =
      "<inertial><origin xyz='-1000 1000 -1000'/><mass value='1e5'/>"
      "<inertia ixx='1e8' ixy='-1e8' ixz='1e8' iyy='1e8' iyz='-1e8' izz='1e8'/></inertial>";
  // Every link is l<n> except the last, which must be called flange because the tool body is
  // attached to the link of that name.
  const auto name = [](int link) { return link == kLinks - 1 ? std::string("flange") : "l" + std::to_string(link); };
  std::string urdf = "<robot name='big'><link name='l0'>" + inertial + "</link>";
  for (int link = 1; link < kLinks; ++link) {
    // Every joint has the same offset and turn, so each joint frame lies √3·1000 ≈ 1732 m from its
    // parent link's frame.
    urdf += "<link name='" + name(link) + "'>" + inertial + "</link><joint name='j" + std::to_string(link) +
            "' type='" + (link <= kJoints ? "revolute" : "fixed") + "'><parent link='" + name(link - 1) +
            "'/><child link='" + name(link) + "'/><origin xyz='1000 -1000 1000' rpy='0.3 0.2 0.1'/>" +
            "<axis xyz='0 1 1'/></joint>";
  }
  urdf += "</robot>";
  // ToolParams holds mass, centre of mass, inertia as ixx, iyy, izz, ixy, ixz, iyz, and the TCP
  // position plus quaternion w, x, y, z; this record repeats the links' rank-one inertia
  // 1e8·(1,−1,1)(1,−1,1)ᵀ at the bound of every field.
  const ToolPayload tool = PayloadOf(uvo::ToolParams{
      1e5, {1000, -1000, 1000}, {1e8, 1e8, 1e8, -1e8, 1e8, -1e8}, {-1000, 1000, -1000, 0.5, -0.5, 0.5, 0.5}});
  const auto state = BuildModelState(urdf, kJoints, {0.0, 0.0, -9.81}, tool);
  // The attached tool becomes the last body, after all 62 links.
  ASSERT_EQ(state->multibody.bodies().back().name(), "tool");
  // A fixed seed keeps the random posture and joint rates the same on every run.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> value(-3.0, 3.0);
  // coordinates holds, for each robot joint in order, its multibody joint index and the place of
  // its coordinate within that joint; q gets a position and alpha a rate, each in [−3, 3).
  for (const auto& [joint, position] : state->coordinates) {
    state->configuration.q[joint][position] = value(random);
    state->configuration.alpha[joint][position] = value(random);
  }
  // Poses first, then velocities, then the mass matrix, bias and gravity terms; all four staying
  // finite shows no entry overflows with lever arms of many kilometres and 1e5 kg on every link.
  rbd::forwardKinematics(state->multibody, state->configuration);
  rbd::forwardVelocity(state->multibody, state->configuration);
  state->dynamics.computeH(state->multibody, state->configuration);
  state->dynamics.computeC(state->multibody, state->configuration);
  state->dynamics.computeG(state->multibody, state->configuration);
  EXPECT_TRUE(state->dynamics.H().allFinite());
  EXPECT_TRUE(state->dynamics.C().allFinite());
  EXPECT_TRUE(state->dynamics.G().allFinite());
  EXPECT_TRUE(state->coriolis.coriolis(state->multibody, state->configuration).allFinite());
}

// `urdf` with a link of `inertial` fixed to its link `parent`.
std::string WithLinkOn(std::string urdf, const std::string& parent, const std::string& inertial) {
  // rfind puts the insert just before the last </robot>, so the extra link hangs from `parent` by
  // a fixed joint with no origin.
  urdf.insert(urdf.rfind("</robot>"), "<link name='extra'>" + inertial +
                                          "</link><joint name='extra_joint' type='fixed'><parent link='" + parent +
                                          "'/><child link='extra'/></joint>");
  return urdf;
}

// Each case must build: the arm, three fixture descriptions with their own joint counts, and
// inertias at the edge of what a body can have: all zero, a moment rounded slightly below zero,
// negative zeros, and a rod's singular inertia rounded to six digits.
TEST(ModelState, BuildsEveryDescriptionWhoseInertiasABodyCanHave) {
  const std::string arm = rbd::testing::arm7Urdf();
  const auto inertial = [](const std::string& mass, const std::string& entries) {
    return "<inertial><mass value='" + mass + "'/><inertia " + entries + "/></inertial>";
  };
  struct Case {
    std::string name, urdf;
    std::uint32_t dof;
  };
  const std::vector<Case> cases{
      {"the simulated robot's arm", arm, 7},
      {"planar_2link", rbd::testing::fixtureUrdf("planar_2link.urdf"), 2},
      {"branched_arm", rbd::testing::fixtureUrdf("branched_arm.urdf"), 4},
      {"rotated_inertia", rbd::testing::fixtureUrdf("rotated_inertia.urdf"), 3},
      {"a massless frame with zero inertia",
       WithLinkOn(arm, "flange", inertial("0", "ixx='0' ixy='0' ixz='0' iyy='0' iyz='0' izz='0'")), 7},
      {"a zero moment written as -1e-12 beside moments of 0.01",
       WithLinkOn(arm, "flange", inertial("0.1", "ixx='0.01' ixy='0' ixz='0' iyy='0.01' iyz='0' izz='-1e-12'")), 7},
      {"entries of negative zero",
       WithLinkOn(arm, "flange", inertial("0.1", "ixx='1e-4' ixy='-0' ixz='-0.0' iyy='1e-4' iyz='-0' izz='-0'")), 7},
      {"a thin rod turned about two axes, written with six digits",
       WithLinkOn(arm, "link7",
                  inertial("0.5",
                           "ixx='0.0026919' ixy='0.00134273' ixz='-0.00102244' iyy='0.00204607' "
                           "iyz='0.00129748' izz='0.00276202'")),
       7},
  };
  for (const Case& c : cases) {
    EXPECT_NO_THROW(BuildModelState(c.urdf, c.dof, {0.0, 0.0, -9.81}, std::nullopt)) << c.name;
  }
}

TEST(ModelState, RefusesAToolThatCannotBeAttached) {
  // A valid tool: unit mass, zero centre of mass and inertia, TCP 0.1 m along z with the identity
  // quaternion.
  const ToolPayload tool = PayloadOf(uvo::ToolParams{1.0, {}, {}, {0, 0, 0.1, 1, 0, 0, 0}});
  std::string no_flange = rbd::testing::arm7Urdf();
  // 19 and 20 are the lengths of `<link name="flange"` and `<child link="flange"`, so the flange
  // is renamed tip; attaching a tool then fails with out_of_range, as for any unknown link name.
  no_flange.replace(no_flange.find("<link name=\"flange\""), 19, "<link name=\"tip\"");
  no_flange.replace(no_flange.find("<child link=\"flange\""), 20, "<child link=\"tip\"");
  EXPECT_THROW(BuildModelState(no_flange, 7, {0, 0, -9.81}, tool), std::out_of_range);
  // A description that already has a link named tool or a joint named tool_joint builds on its
  // own, but with a tool its names clash with those of the attached body and joint, and it is
  // refused with runtime_error.
  for (const std::string clash : {"<link name='tool'/><joint name='x' type='fixed'><parent link='flange'/>"
                                  "<child link='tool'/></joint>",
                                  "<link name='x'/><joint name='tool_joint' type='fixed'><parent link='flange'/>"
                                  "<child link='x'/></joint>"}) {
    std::string urdf = rbd::testing::arm7Urdf();
    urdf.insert(urdf.rfind("</robot>"), clash);
    EXPECT_NO_THROW(BuildModelState(urdf, 7, {0, 0, -9.81}, std::nullopt));
    EXPECT_THROW(BuildModelState(urdf, 7, {0, 0, -9.81}, tool), std::runtime_error) << clash;
  }
}

TEST(ModelState, MapsTheRobotsJointsToTheMultibodyWhereverTheFlangeSits) {
  // The flange hangs from link6 and its joint comes before joint7 in the
  // document: the tool's body then sits between link6 and link7.
  std::string urdf = rbd::testing::arm7Urdf();
  const std::size_t start = urdf.find("<joint name=\"flange_joint\"");
  // The cut runs to the end of this joint's closing tag, 8 being the length of "</joint>".
  std::string flange_joint = urdf.substr(start, urdf.find("</joint>", start) + 8 - start);
  urdf.erase(start, flange_joint.size());
  // 20 is the length of `<parent link="link7"`; the flange now hangs from link6.
  flange_joint.replace(flange_joint.find("<parent link=\"link7\""), 20, "<parent link=\"link6\"");
  // Placed before joint7 in the text, so the document order no longer follows the chain.
  urdf.insert(urdf.find("<joint name=\"joint7\""), flange_joint);
  const auto state =
      BuildModelState(urdf, 7, {0, 0, -9.81}, PayloadOf(uvo::ToolParams{1.0, {}, {}, {0, 0, 0, 1, 0, 0, 0}}));
  // The tool body gets the index just before link7; the coordinate map must still name joint1 to
  // joint7 in robot order, each with its single coordinate at position 0.
  ASSERT_EQ(state->multibody.bodyIndexByName("tool") + 1, state->multibody.bodyIndexByName("link7"));
  ASSERT_EQ(state->coordinates.size(), 7U);
  for (std::size_t i = 0; i < 7; ++i) {
    const auto [joint, position] = state->coordinates[i];
    EXPECT_EQ(state->multibody.joint(static_cast<int>(joint)).name(), "joint" + std::to_string(i + 1));
    EXPECT_EQ(position, 0U);
  }
}

TEST(ToolPayload, MovesTheCentreOfMassIntoTheTcpFrameAndKeepsTheInertia) {
  const double half = std::sqrt(0.5);
  const ToolPayload payload =
      PayloadOf(uvo::ToolParams{2.0, {0.1, 0.2, 0.3}, {10, 20, 30, 1, 2, 3}, {0.0, 0.0, 0.1, half, 0.0, 0.0, half}});
  // The TCP is turned by 90° about z: the flange's x is the TCP's −y.
  EXPECT_TRUE(payload.center_of_mass.isApprox(Eigen::Vector3d(0.2, -0.1, 0.2), 1e-12));
  // The inertia is placed unturned: values 10, 20, 30, 1, 2, 3 read as ixx, iyy, izz, ixy, ixz,
  // iyz.
  Eigen::Matrix3d inertia;
  inertia << 10, 1, 2, 1, 20, 3, 2, 3, 30;
  EXPECT_EQ(payload.inertia, inertia);
  EXPECT_EQ(payload.mass, 2.0);
}

// Each case spoils one or two fields of a valid record; the message names the problem and the
// field. Bounds shown: mass in [0, 1e5] kg, centre of mass and TCP position within ±1000 m,
// inertia entries within ±1e8 and semi-definite, quaternion near unit length.
TEST(ToolPayload, RefusesARecordThatNoToolHas) {
  struct Case {
    const char* problem;
    const char* field;
    void (*spoil)(uvo::ToolParams&);
  };
  // {1,1,1,2,0,0} has ixy 2 above moments of 1, giving a principal moment of −1; quaternion
  // lengths 1.0011, about 0.87 and about 1e-200 are refused, as are entries of 1e38 and 1e300, the
  // latter's squares overflowing a double.
  const Case cases[] = {
      {"not finite", "mass", [](uvo::ToolParams& p) { p.mass = kNaN; }},
      {"not finite", "mass", [](uvo::ToolParams& p) { p.mass = kInf; }},
      {"not finite", "center_of_mass", [](uvo::ToolParams& p) { p.center_of_mass[2] = -kInf; }},
      {"not finite", "inertia", [](uvo::ToolParams& p) { p.inertia[5] = kNaN; }},
      {"not finite", "tcp_location", [](uvo::ToolParams& p) { p.tcp_location[0] = kInf; }},
      {"not finite", "tcp_location", [](uvo::ToolParams& p) { p.tcp_location[6] = kNaN; }},
      // Every field is checked for finiteness before any range.
      {"not finite", "tcp_location",
       [](uvo::ToolParams& p) {
         // Mass is the earlier field and alone is out of range, yet the NaN in tcp_location is
         // what gets reported.
         p.mass = 3e38;
         p.tcp_location[3] = kNaN;
       }},
      {"out of range", "mass", [](uvo::ToolParams& p) { p.mass = 3e38; }},
      {"out of range", "mass", [](uvo::ToolParams& p) { p.mass = 100000.5; }},
      {"out of range", "mass", [](uvo::ToolParams& p) { p.mass = -0.001; }},
      {"out of range", "center_of_mass", [](uvo::ToolParams& p) { p.center_of_mass[1] = -1000.5; }},
      {"out of range", "inertia", [](uvo::ToolParams& p) { p.inertia[4] = 1.5e8; }},
      // Positive semi-definite: only the bound of the entries refuses it.
      {"out of range", "inertia", [](uvo::ToolParams& p) { p.inertia = {1.5e8, 1.5e8, 1.5e8, 0, 0, 0}; }},
      {"out of range", "inertia", [](uvo::ToolParams& p) { p.inertia[2] = -1.0; }},
      {"out of range", "inertia", [](uvo::ToolParams& p) { p.inertia = {0.01, 0.01, -1e-3, 0, 0, 0}; }},
      {"out of range", "inertia", [](uvo::ToolParams& p) { p.inertia = {1, 1, 1, 2, 0, 0}; }},
      {"out of range", "tcp_location", [](uvo::ToolParams& p) { p.tcp_location[1] = 1000.5; }},
      {"out of range", "tcp_location", [](uvo::ToolParams& p) { p.tcp_location = {0, 0, 0.1, 0, 1e38, 1e38, 0}; }},
      {"out of range", "tcp_location", [](uvo::ToolParams& p) { p.tcp_location = {0, 0, 0.1, 0, 1e300, 1e300, 0}; }},
      {"out of range", "tcp_location", [](uvo::ToolParams& p) { p.tcp_location = {0, 0, 0.1, 1.0011, 0, 0, 0}; }},
      {"out of range", "tcp_location", [](uvo::ToolParams& p) { p.tcp_location = {0, 0, 0.1, 0.5, 0.5, 0.5, 0}; }},
      {"out of range", "tcp_location", [](uvo::ToolParams& p) { p.tcp_location = {0, 0, 0.1, 1e-200, 0, 0, 0}; }},
  };
  for (const Case& c : cases) {
    // The valid record each case starts from: 1 kg, centre 0.1 m along z, unit moments, TCP 0.1 m
    // along z with the identity quaternion.
    uvo::ToolParams params{1.0, {0.0, 0.0, 0.1}, {1, 1, 1, 0, 0, 0}, {0, 0, 0.1, 1, 0, 0, 0}};
    c.spoil(params);
    try {
      PayloadOf(params);
      ADD_FAILURE() << c.problem << " " << c.field << ": accepted";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(error.what(), std::string("[zantic::uvo::Model] Tool model data from server is ") + c.problem + ": [" +
                                  c.field + "]");
    }
  }
}

// Rotation part of the TCP transform, its top-left 3×3 block.
Eigen::Matrix3d TcpRotation(const ToolPayload& payload) { return payload.tcp.matrix().topLeftCorner<3, 3>(); }

TEST(ToolPayload, NormalisesTheQuaternionOfARealTool) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> component(-1.0, 1.0);
  // Written quaternions just off unit length, 0.707·√2 ≈ 0.99985, 1.0009 and 0.9991, must be
  // accepted and normalised.
  std::vector<std::array<double, 4>> quaternions{
      {0.707, 0.0, 0.0, 0.707}, {1.0009, 0.0, 0.0, 0.0}, {0.0, 0.0, 0.0, -0.9991}};
  // Unit quaternions of random turns, kept in 32-bit reals as the robot keeps them.
  for (int turn = 0; turn < 20; ++turn) {
    const Eigen::Vector4d unit =
        Eigen::Vector4d(component(random), component(random), component(random), component(random)).normalized();
    const Eigen::Vector4f kept = unit.cast<float>();
    quaternions.push_back({kept[0], kept[1], kept[2], kept[3]});
  }
  for (const auto& [w, x, y, z] : quaternions) {
    const ToolPayload payload = PayloadOf(uvo::ToolParams{1.0, {0.0, 0.0, 0.05}, {}, {0.1, 0.2, 0.3, w, x, y, z}});
    const Eigen::Matrix3d rotation = TcpRotation(payload);
    const Eigen::Matrix3d expected = Eigen::Quaterniond(w, x, y, z).normalized().toRotationMatrix();
    // The rotation must match the normalised quaternion's within 1e-14 and be orthonormal to the
    // same bound; the position is copied exactly.
    EXPECT_LT((rotation - expected).cwiseAbs().maxCoeff(), 1e-14) << w << " " << x << " " << y << " " << z;
    EXPECT_TRUE(rotation.isUnitary(1e-14));
    EXPECT_EQ(Eigen::Vector3d(payload.tcp.matrix().topRightCorner<3, 1>()), Eigen::Vector3d(0.1, 0.2, 0.3));
  }
}

TEST(ToolPayload, AcceptsTheRecordsOfRealToolsAndTheirBounds) {
  // Records that must pass: all zero, zero quaternion included, massless, negative zeros, every
  // field at its bound, a rod rounded to six digits and a moment identified slightly below zero.
  const std::vector<std::pair<const char*, uvo::ToolParams>> cases{
      {"an all-zero record, as stored from a payload identification", uvo::ToolParams{}},
      {"a massless tool with zero inertia", uvo::ToolParams{0.0, {}, {}, {0, 0, 0.2, 1, 0, 0, 0}}},
      {"negative zeros",
       uvo::ToolParams{-0.0, {-0.0, 0, 0}, {-0.0, -0.0, -0.0, -0.0, 0, 0}, {-0.0, 0, 0, -1, 0, 0, 0}}},
      {"the largest values",
       uvo::ToolParams{1e5, {-1000, 1000, 1000}, {1e8, 1e8, 1e8, -1e8, 1e8, -1e8}, {1000, -1000, 1000, 0, 0, 1, 0}}},
      {"a rod's inertia written with six digits",
       uvo::ToolParams{
           0.5, {}, {0.0026919, 0.00204607, 0.00276202, 0.00134273, -0.00102244, 0.00129748}, {0, 0, 0, 1, 0, 0, 0}}},
      {"a zero moment identified as -1e-9",
       uvo::ToolParams{1.0, {}, {0.01, 0.01, -1e-9, 0, 0, 0}, {0, 0, 0, 1, 0, 0, 0}}},
  };
  for (const auto& [name, params] : cases) {
    // As the robot keeps them, in 32-bit reals.
    uvo::ToolParams kept = params;
    // Only the inertia goes through float, so the semi-definite check meets the rounding the
    // robot's storage adds.
    std::for_each(kept.inertia.begin(), kept.inertia.end(),
                  [](double& value) { value = static_cast<double>(static_cast<float>(value)); });
    try {
      // A refusal is reported with its text, so the failing field shows.
      EXPECT_TRUE(TcpRotation(PayloadOf(kept)).isUnitary(1e-14)) << name;
    } catch (const std::exception& error) {
      ADD_FAILURE() << name << ": " << error.what();
    }
  }
  // An all-zero quaternion yields exactly the identity rotation, with tolerance 0.
  EXPECT_TRUE(TcpRotation(PayloadOf(uvo::ToolParams{})).isIdentity(0.0));
}

TEST(PhysicalInertia, AllowsRoundingBelowZeroRelativeToTheInertiasScale) {
  // A rod's inertia (smallest principal moment zero) with that moment moved
  // by `shift` times the documented tolerance at its scale: 1e-5 of the
  // largest entry plus 1e-12 kg·m².
  const auto rod = [](double scale, double shift) {
    const Eigen::Vector3d axis = Eigen::Vector3d(1.0, -2.0, 0.5).normalized();
    // scale·(I − aaᵀ) has principal moments scale, scale and 0 along a; the shift moves only the
    // zero moment, to shift·tolerance.
    const Eigen::Matrix3d inertia = scale * (Eigen::Matrix3d::Identity() - axis * axis.transpose());
    // The largest entry of I − aaᵀ here is about 0.952: at scale 1e-9 the relative term is about
    // 9.5e-15 and the 1e-12 term dominates; at 1e8 the relative term, about 952, does.
    const double tolerance = 1e-5 * inertia.cwiseAbs().maxCoeff() + 1e-12;
    return Eigen::Matrix3d(inertia + shift * tolerance * axis * axis.transpose());
  };
  for (const double scale : {1e-9, 1e-6, 1.0, 1e8}) {
    EXPECT_TRUE(IsPhysicalInertia(rod(scale, 0.0))) << scale;
    EXPECT_TRUE(IsPhysicalInertia(rod(scale, -0.9))) << scale;
    EXPECT_FALSE(IsPhysicalInertia(rod(scale, -1.1))) << scale;
  }
  // The zero matrix, whose tolerance is 1e-12, passes.
  EXPECT_TRUE(IsPhysicalInertia(Eigen::Matrix3d::Zero()));
  // A diagonal entry follows the tolerance of the principal moments.
  EXPECT_TRUE(IsPhysicalInertia(Eigen::Vector3d(1.0, 1.0, -1e-300).asDiagonal()));
  // Moments of 0.01 give a tolerance of 1e-7 + 1e-12, so −1e-12 passes and −1e-3 does not.
  EXPECT_TRUE(IsPhysicalInertia(Eigen::Vector3d(0.01, 0.01, -1e-12).asDiagonal()));
  EXPECT_FALSE(IsPhysicalInertia(Eigen::Vector3d(0.01, 0.01, -1e-3).asDiagonal()));
  // Semi-definite is all that is checked: no body has an Izz beyond Ixx + Iyy.
  EXPECT_TRUE(IsPhysicalInertia(Eigen::Vector3d(1.0, 1.0, 5.0).asDiagonal()));
  EXPECT_FALSE(IsPhysicalInertia(Eigen::Vector3d(kNaN, 1.0, 1.0).asDiagonal()));
}

TEST(SemiDefiniteInertia, SetsTheNegativePrincipalMomentsToZeroAndKeepsTheRest) {
  // The turned inertia of a massless link near the bounds: principal moments
  // 100000400, 0 and -400 kg·m², the last within the rounding tolerance.
  const Eigen::Matrix3d turned = rbd::inertiaMatrix(5e7, 50000400, 0, 5e7, 0, 0);
  // inertiaMatrix takes ixx, ixy, ixz, iyy, iyz, izz, so turned is [[5e7, 50000400, 0], [50000400,
  // 5e7, 0], [0, 0, 0]], moments 5e7 ± 50000400 and 0; its tolerance 1e-5·50000400 + 1e-12 ≈ 500
  // lets −400 pass.
  ASSERT_TRUE(IsPhysicalInertia(turned));
  // The −400 moment, along (1, −1, 0)/√2, is set to zero, leaving 100000400 along (1, 1, 0)/√2.
  const Eigen::Matrix3d nearest = rbd::semiDefiniteInertia(turned);
  const Eigen::Vector3d diagonal_axis = Eigen::Vector3d(1, 1, 0).normalized();
  const Eigen::Matrix3d expected = 100000400.0 * diagonal_axis * diagonal_axis.transpose();
  EXPECT_LT((nearest - expected).cwiseAbs().maxCoeff(), 1e-6);
  // Symmetric bit for bit, not just within rounding.
  EXPECT_EQ(nearest, nearest.transpose());
  // Rebuilt from its turned axes, an inertia comes back exactly symmetric:
  // the product of the axes and the moments alone is not, by rounding.
  const Eigen::Matrix3d axes = (Eigen::AngleAxisd(0.3, Eigen::Vector3d::UnitZ()) *
                                Eigen::AngleAxisd(-0.7, Eigen::Vector3d::UnitY()) *
                                Eigen::AngleAxisd(1.1, Eigen::Vector3d::UnitX()))
                                   .toRotationMatrix();
  const Eigen::Matrix3d product = axes * Eigen::Vector3d(2, 1, -1e-9).asDiagonal() * axes.transpose();
  const Eigen::Matrix3d rotated = rbd::semiDefiniteInertia(
      rbd::inertiaMatrix(product(0, 0), product(0, 1), product(0, 2), product(1, 1), product(1, 2), product(2, 2)));
  EXPECT_EQ(rotated, rotated.transpose());
  // The result matches the same axes with moments 2, 1 and 0 to within 1e-14.
  EXPECT_LT((rotated - axes * Eigen::Vector3d(2, 1, 0).asDiagonal() * axes.transpose()).cwiseAbs().maxCoeff(), 1e-14);
  // Zero exactly: not a small positive moment, nor a negative one left as
  // if it were rounding.
  for (const double moment : {-1e-12, -1e-300}) {
    EXPECT_EQ(rbd::semiDefiniteInertia(Eigen::Vector3d(0.01, 0.01, moment).asDiagonal().toDenseMatrix()),
              Eigen::Vector3d(0.01, 0.01, 0.0).asDiagonal().toDenseMatrix())
        << moment;
  }
  Eigen::Matrix3d kept;
  kept << 10, 1, 2, 1, 20, 3, 2, 3, 30;
  // Singular, its zero moment computed exactly: rebuilt, it would come back
  // with rounding.
  Eigen::Matrix3d singular;
  singular << 1, 1, 0, 1, 1, 0, 0, 0, 0;
  // Each of these is already semi-definite and must come back bit for bit, zero and a moment above
  // the sum of the others included.
  for (const Eigen::Matrix3d& semi_definite : {kept, singular, Eigen::Matrix3d::Zero().eval(),
                                               Eigen::Vector3d(1.0, 1.0, 5.0).asDiagonal().toDenseMatrix()}) {
    EXPECT_EQ(rbd::semiDefiniteInertia(semi_definite), semi_definite);
  }
}

TEST(ModelState, AnAcceptedInertiaNeverMakesTheMassMatrixIndefinite) {
  // A massless flange, or a massless tool on a turned TCP, whose inertia has a
  // principal moment of -400 kg·m² (within the rounding tolerance of entries
  // near 1e8) lying along joint 7: taken as it is, it gave M(6,6) = -400.
  // The TCP turned as the flange's inertial frame is, by rpy (-π/2, -π/4, 0).
  const Eigen::Quaterniond tcp_turn = Eigen::AngleAxisd(-std::numbers::pi / 4, Eigen::Vector3d::UnitY()) *
                                      Eigen::AngleAxisd(-std::numbers::pi / 2, Eigen::Vector3d::UnitX());
  // Mass 0 and inertia {5e7, 5e7, 0, 50000400, 0, 0} in ToolParams order is the
  // SemiDefiniteInertia test's matrix, moments 100000400, 0 and −400.
  const ToolPayload turned_tool = PayloadOf(uvo::ToolParams{
      0.0, {}, {5e7, 5e7, 0, 50000400, 0, 0}, {0, 0, 0.1, tcp_turn.w(), tcp_turn.x(), tcp_turn.y(), tcp_turn.z()}});
  const auto turned_flange =
      BuildModelState(rbd::testing::arm7UrdfWithTurnedFlangeInertia(), 7, {0, 0, -9.81}, std::nullopt);
  const auto turned_tool_on_arm = BuildModelState(rbd::testing::arm7Urdf(), 7, {0, 0, -9.81}, turned_tool);
  std::mt19937 random(11);
  std::uniform_real_distribution<double> position(-3.0, 3.0);
  for (const auto& [name, state] :
       {std::pair{"the turned flange", turned_flange.get()}, std::pair{"the turned tool", turned_tool_on_arm.get()}}) {
    // Posture 0 is all zero, seven more are random in [−3, 3).
    for (int posture = 0; posture < 8; ++posture) {
      for (const auto& [joint, index] : state->coordinates) {
        state->configuration.q[joint][index] = posture == 0 ? 0.0 : position(random);
      }
      rbd::forwardKinematics(state->multibody, state->configuration);
      // The mass matrix depends on positions alone, so only forward kinematics runs before it.
      state->dynamics.computeH(state->multibody, state->configuration);
      // A share below −1e-9 counts as an indefinite mass matrix.
      EXPECT_GE(rbd::testing::smallestEigenvalueShare(state->dynamics.H()), -1e-9) << name << " posture " << posture;
    }
  }
}

// The first three whitespace-separated numbers are read whatever the global locale: text after
// them is ignored; fewer than three, an empty string, a comma decimal or a non-number gives
// nullopt.
TEST(ReadThreeNumbers, ReadsTheFirstThreeNumbersInEveryLocale) {
  struct Case {
    const char* text;
    std::optional<std::array<double, 3>> numbers;
  };
  const std::vector<Case> cases{
      {"0.1 0 -0.2", std::array{0.1, 0.0, -0.2}},
      {" +1\t2e-3\n-3.5e2 and more", std::array{1.0, 2e-3, -350.0}},
      {"1 2 3 4", std::array{1.0, 2.0, 3.0}},
      {"1 2", std::nullopt},
      {"", std::nullopt},
      {"1,5 2 3", std::nullopt},
      {"x 2 3", std::nullopt},
  };
  // The cases run under the comma-decimal locales this object sets up.
  const zantic::test::CommaDecimalLocales locales;
  for (const Case& c : cases) {
    EXPECT_EQ(ReadThreeNumbers(c.text), c.numbers) << c.text;
  }
  // nan, inf and -inf are read as their IEEE values.
  const auto special = ReadThreeNumbers("nan inf -inf");
  ASSERT_TRUE(special);
  EXPECT_TRUE(std::isnan((*special)[0]));
  EXPECT_EQ((*special)[1], kInf);
  EXPECT_EQ((*special)[2], -kInf);
  // The skip comes after the checks, so they still count.
  if (!locales.cLocale()) {
    GTEST_SKIP() << kOnlyTheCppLocale;
  }
}

TEST(YamlReal, WritesSeventeenSignificantDigitsInEveryLocale) {
  const zantic::test::CommaDecimalLocales locales;
  // 17 significant digits, enough to read any double back unchanged: 0.1 prints as
  // 0.10000000000000001, whole numbers drop the point, and non-finite values take YAML's .nan,
  // .inf and -.inf spellings.
  const std::vector<std::pair<double, std::string>> cases{
      {0.1, "0.10000000000000001"}, {0.0, "0"},     {-0.2, "-0.20000000000000001"},
      {1.5707963267948966, "1.5707963267948966"},   {1e-20, "9.9999999999999995e-21"},
      {12345678.0, "12345678"},     {kNaN, ".nan"}, {kInf, ".inf"}, {-kInf, "-.inf"}};
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(YamlReal(value), text) << value;
  }
  if (!locales.cLocale()) {
    GTEST_SKIP() << kOnlyTheCppLocale;
  }
}

// Parses into the given document, expecting success, and returns its <robot> element; the document
// must outlive the reference.
tinyxml2::XMLElement& Parse(tinyxml2::XMLDocument& document, const std::string& text) {
  EXPECT_EQ(document.Parse(text.c_str()), tinyxml2::XML_SUCCESS);
  return *document.FirstChildElement("robot");
}

// Joints with a full origin, xyz only, another full origin, no origin, one unnamed, and a link
// with an origin that the joint functions leave alone.
const char* kRobot = R"(<robot name='r'>
  <joint name='a'><origin xyz='0.1 0 -0.2' rpy='0 0 1.5'/></joint>
  <joint name='b'><origin xyz='1 2 3'/></joint>
  <joint name='c'><origin xyz='4 5 6' rpy='7 8 9'/></joint>
  <joint name='d'/>
  <joint><origin xyz='9 9 9' rpy='9 9 9'/></joint>
  <link name='a'><origin xyz='5 5 5' rpy='5 5 5'/></link>
</robot>)";

// Text form xyz|rpy, with - for a missing attribute and none for a missing <origin>.
std::string OriginOf(const tinyxml2::XMLElement& joint) {
  const tinyxml2::XMLElement* origin = joint.FirstChildElement("origin");
  if (origin == nullptr) {
    return "none";
  }
  const char* xyz = origin->Attribute("xyz");
  const char* rpy = origin->Attribute("rpy");
  return std::string(xyz ? xyz : "-") + "|" + (rpy ? rpy : "-");
}

TEST(CopyJointOrigins, CopiesIntoTheFirstTemplateJointOfEachName) {
  tinyxml2::XMLDocument robot_document, template_document;
  tinyxml2::XMLElement& robot = Parse(robot_document, kRobot);
  tinyxml2::XMLElement& template_robot = Parse(template_document, R"(<robot name='t'>
    <joint name='a' type='revolute'><origin xyz='-1 -1 -1'/><axis xyz='0 0 1'/></joint>
    <joint name='a'><origin xyz='-2 -2 -2' rpy='-2 -2 -2'/></joint>
    <joint name='b'><origin xyz='-3 -3 -3' rpy='-3 -3 -3'/></joint>
    <joint name='c'/>
    <joint name='c'><origin xyz='-4 -4 -4' rpy='-4 -4 -4'/></joint>
    <joint name='e'><origin xyz='-5 -5 -5' rpy='-5 -5 -5'/></joint>
    <joint><origin xyz='-6 -6 -6' rpy='-6 -6 -6'/></joint>
  </robot>)");
  CopyJointOrigins(robot, template_robot);
  std::vector<std::string> origins;
  for (const tinyxml2::XMLElement* joint = template_robot.FirstChildElement("joint"); joint != nullptr;
       joint = joint->NextSiblingElement("joint")) {
    origins.push_back(OriginOf(*joint));
  }
  // The first template a takes the robot's a and the second a keeps its own; b keeps its own since
  // the robot's b has no rpy; the first c, without <origin>, stays without one; e and the unnamed
  // joint are untouched.
  const std::vector<std::string> expected{"0.1 0 -0.2|0 0 1.5", "-2 -2 -2|-2 -2 -2", "-3 -3 -3|-3 -3 -3", "none",
                                          "-4 -4 -4|-4 -4 -4",  "-5 -5 -5|-5 -5 -5", "-6 -6 -6|-6 -6 -6"};
  EXPECT_EQ(origins, expected);
  // Only origins are replaced: the first a keeps its <axis>.
  EXPECT_STREQ(template_robot.FirstChildElement("joint")->FirstChildElement("axis")->Attribute("xyz"), "0 0 1");
}

TEST(WriteJointOrigins, WritesTheListedJointsAsNumbers) {
  tinyxml2::XMLDocument robot_document;
  const tinyxml2::XMLElement& robot = Parse(robot_document, kRobot);
  YAML::Node kinematics = YAML::Load("{a: {note: kept, x: 9}, b: {}, d: {x: 1}, e: {x: 2}, f: ~}");
  // a and b are written; d has no robot origin, e and f no robot joint, so the count is 2.
  EXPECT_EQ(WriteJointOrigins(robot, kinematics, "Model::SyncKinematicsYAML"), 2U);
  YAML::Emitter out;
  out << YAML::Flow << kinematics;
  // a keeps its other keys and has x overwritten; b's origin has no rpy, so only x, y, z are
  // written.
  EXPECT_STREQ(out.c_str(),
               "{a: {note: kept, x: 0.10000000000000001, y: 0, z: -0.20000000000000001, roll: 0, pitch: 0, yaw: 1.5}, "
               "b: {x: 1, y: 2, z: 3}, d: {x: 1}, e: {x: 2}, f: ~}");
  // The 17-digit text reads back as exactly −0.2.
  EXPECT_EQ(kinematics["a"]["z"].as<double>(), -0.2);
}

TEST(WriteJointOrigins, RefusesShortOriginsAndEntriesThatAreNoMap) {
  tinyxml2::XMLDocument robot_document;
  // a has two rpy numbers and c one, with control bytes in c's name; b is well formed.
  const tinyxml2::XMLElement& robot =
      Parse(robot_document, "<robot><joint name='a'><origin xyz='1 2 3' rpy='0 0'/></joint>"
                            "<joint name='b'><origin xyz='1 2 3'/></joint>"
                            "<joint name='c\x1b]0;t\x07'><origin xyz='1 2 3' rpy='0'/></joint></robot>");
  struct Case {
    const char* yaml;
    const char* message;
  };
  // The context string goes into the message prefix; a's short rpy is refused only where the YAML
  // lists a, b's entries are refused for their kind alone, and c's control bytes reach the message
  // escaped, as the expected text shows.
  for (const Case& c : {Case{"{a: {}}", "[zantic::uvo::Model::SyncKinematicsYAML] The origin of joint [a] does not "
                                        "hold three numbers in <rpy>"},
                        Case{"{b: [1, 2]}", "[zantic::uvo::Model::SyncKinematicsYAML] The entry of joint [b] is not a map"},
                        Case{"{b: 3}", "[zantic::uvo::Model::SyncKinematicsYAML] The entry of joint [b] is not a map"},
                        Case{"{\"c\\x1b]0;t\\x07\": {}}",
                             "[zantic::uvo::Model::SyncKinematicsYAML] The origin of joint [c\\x1B]0;t\\x07] does not "
                             "hold three numbers in <rpy>"}}) {
    YAML::Node kinematics = YAML::Load(c.yaml);
    try {
      WriteJointOrigins(robot, kinematics, "Model::SyncKinematicsYAML");
      ADD_FAILURE() << "accepted " << c.yaml;
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace zantic::uvo_impl
