/*
 * Drives from_urdf over URDF texts, either shared fixtures or strings built here, and checks the
 * MultiBody and starting configuration it returns. The name helpers and expectSameMultiBody let
 * two whole parses be compared element by element. The positive tests cover body order, the fixed
 * Root joint of body 0, axis normalisation, inertia moved into the link frame, locale independence
 * and very deep chains. The kRefused table feeds a parameterised test that requires a
 * runtime_error containing the listed text, no longer than 2048 bytes and free of raw control
 * bytes.
 */
#include "model/rbd/urdf_parser.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "comma_locale.hpp"
#include "rbd_test_support.hpp"
#include "terminal_codes.hpp"

namespace zantic::uvo_impl::rbd::parsers {
namespace {

using testing::arm7Urdf;
using testing::fixtureUrdf;

// Collects names in body index order, so comparing two such vectors also compares the order the
// parser chose.
std::vector<std::string> bodyNames(const MultiBody& mb) {
  std::vector<std::string> names;
  for (const Body& body : mb.bodies()) {
    names.push_back(body.name());
  }
  return names;
}

std::vector<std::string> jointNames(const MultiBody& mb) {
  std::vector<std::string> names;
  for (const Joint& joint : mb.joints()) {
    names.push_back(joint.name());
  }
  return names;
}

// The names are asserted first so that, when the body lists differ, the loop never indexes past
// the shorter model; the ASSERT returns from this helper only. All comparisons are exact, as both
// callers parse the same numbers.
void expectSameMultiBody(const MultiBody& actual, const MultiBody& expected) {
  ASSERT_EQ(bodyNames(actual), bodyNames(expected));
  EXPECT_EQ(jointNames(actual), jointNames(expected));
  EXPECT_EQ(actual.predecessors(), expected.predecessors());
  for (int i = 0; i < expected.nrBodies(); ++i) {
    EXPECT_EQ(actual.body(i).inertia().mass(), expected.body(i).inertia().mass());
    EXPECT_EQ(actual.body(i).inertia().momentum(), expected.body(i).inertia().momentum());
    EXPECT_EQ(actual.body(i).inertia().inertia(), expected.body(i).inertia().inertia());
    EXPECT_EQ(actual.transform(i).rotation(), expected.transform(i).rotation());
    EXPECT_EQ(actual.transform(i).translation(), expected.transform(i).translation());
    EXPECT_EQ(actual.joint(i).type(), expected.joint(i).type());
    EXPECT_EQ(actual.joint(i).axis(), expected.joint(i).axis());
  }
}

// Body 0 is the URDF root, attached by a joint named Root of type Fixed with an identity
// transform. Each revolute joint i takes dof i − 1 and one q entry, while the fixed Root and
// flange joints take none, so nrDof is 7 for 9 bodies.
TEST(UrdfParser, BuildsTheArmOnAFixedRoot) {
  const ParserResult result = from_urdf(arm7Urdf());
  const MultiBody& mb = result.mb;
  EXPECT_EQ(result.name, "generic_arm7");
  EXPECT_EQ(bodyNames(mb), (std::vector<std::string>{"link0", "link1", "link2", "link3", "link4",
                                                     "link5", "link6", "link7", "flange"}));
  EXPECT_EQ(jointNames(mb),
            (std::vector<std::string>{"Root", "joint1", "joint2", "joint3", "joint4", "joint5",
                                      "joint6", "joint7", "flange_joint"}));
  EXPECT_EQ(mb.nrDof(), 7);
  EXPECT_EQ(mb.joint(0).type(), Joint::Fixed);
  EXPECT_EQ(mb.joint(8).type(), Joint::Fixed);
  EXPECT_TRUE(mb.transform(0).rotation().isIdentity(0.0));
  EXPECT_TRUE(mb.transform(0).translation().isZero(0.0));
  for (int i = 1; i <= 7; ++i) {
    EXPECT_EQ(mb.joint(i).type(), Joint::Revolute);
    EXPECT_EQ(mb.predecessor(i), i - 1);
    EXPECT_EQ(mb.jointPosInDof(i), i - 1);
    EXPECT_EQ(result.mbc.q[i].size(), 1u);
  }
  EXPECT_TRUE(result.mbc.q[0].empty());
  EXPECT_TRUE(result.mbc.q[8].empty());
  EXPECT_EQ(mb.body(1).inertia().mass(), 3.6);
  // The momentum is the mass times the centre-of-mass vector, here 3.6 · (0, −0.031, 0.118),
  // compared approximately because of the product's rounding.
  EXPECT_TRUE(mb.body(1).inertia().momentum().isApprox(3.6 * Eigen::Vector3d(0.0, -0.031, 0.118)));
}

// Shuffles the robot's top-level elements five times with a fixed seed, so any failing order
// repeats, and requires each reparse to match the document-order model.
TEST(UrdfParser, DocumentOrderOfLinksAndJointsDoesNotMatter) {
  const ParserResult reference = from_urdf(arm7Urdf());
  std::mt19937 random(7);
  for (int round = 0; round < 5; ++round) {
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.Parse(arm7Urdf().c_str()), tinyxml2::XML_SUCCESS);
    tinyxml2::XMLElement* robot = document.FirstChildElement("robot");
    std::vector<tinyxml2::XMLElement*> elements;
    for (tinyxml2::XMLElement* e = robot->FirstChildElement(); e != nullptr;
         e = e->NextSiblingElement()) {
      elements.push_back(e);
    }
    std::shuffle(elements.begin(), elements.end(), random);
    for (tinyxml2::XMLElement* element : elements) {
      // InsertEndChild moves an element that is already in the document, so appending each one in
      // turn rebuilds the child list in shuffled order.
      robot->InsertEndChild(element);
    }
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    // Attaches the printed shuffled document to any failure so the offending order can be read
    // back.
    SCOPED_TRACE(printer.CStr());
    expectSameMultiBody(from_urdf(printer.CStr()).mb, reference.mb);
  }
}

TEST(UrdfParser, OrdersBodiesDepthFirstWithChildrenInJointOrder) {
  const MultiBody mb = from_urdf(fixtureUrdf("branched_arm.urdf")).mb;
  EXPECT_EQ(bodyNames(mb), (std::vector<std::string>{"base", "shoulder", "upper", "camera_mount",
                                                     "camera", "forearm", "marker", "slider"}));
  // Predecessors {-1, 0, 1, 2, 3, 2, 5, 5} show depth-first order. The camera_mount and camera
  // branch under upper (2) is finished before forearm (5), upper's second child, and marker and
  // slider both hang from forearm.
  EXPECT_EQ(mb.predecessors(), (std::vector<int>{-1, 0, 1, 2, 3, 2, 5, 5}));
  EXPECT_EQ(mb.nrDof(), 4);
  // Dof positions count only earlier joints that have dofs: with 4 dofs over 8 joints, forearm's
  // joint sits at index 2 and slider's at 3.
  EXPECT_EQ(mb.jointPosInDof(5), 2);
  EXPECT_EQ(mb.jointPosInDof(7), 3);
  EXPECT_EQ(mb.joint(7).type(), Joint::Prismatic);
  EXPECT_EQ(mb.body(6).inertia().mass(), 0.0);
  EXPECT_TRUE(mb.body(6).inertia().inertia().isZero(0.0));
}

TEST(UrdfParser, NormalisesAxesAndReadsContinuousAsRevolute) {
  const MultiBody mb = from_urdf(fixtureUrdf("rotated_inertia.urdf")).mb;
  // Joint 1 comes out as Revolute, which the test name ties to a continuous joint, and the axes
  // are compared with unit vectors along (0, 1, 1) and (1, 0, 0.5).
  EXPECT_EQ(mb.joint(1).type(), Joint::Revolute);
  EXPECT_TRUE(mb.joint(2).axis().isApprox(Eigen::Vector3d(0, 1, 1).normalized(), 1e-15));
  EXPECT_TRUE(mb.joint(3).axis().isApprox(Eigen::Vector3d(1, 0, 0.5).normalized(), 1e-15));
  EXPECT_EQ(mb.joint(3).type(), Joint::Prismatic);
}

// Wraps the content of a single link named a into a robot, so that link is body 0.
std::string oneLink(const std::string& inertial) {
  return "<robot name='r'><link name='a'>" + inertial + "</link></robot>";
}

TEST(UrdfParser, MovesTurnedInertialsToTheLinkFrame) {
  struct Case {
    std::string origin;
    double mass;
    Eigen::Matrix3d expected;
  };
  // Principal moments 0.01 (x) and 0.03 (y) turned by 45° about z: off-diagonal -0.01.
  const Case cases[] = {
      {"<origin rpy='0 0 0.7853981633974483'/>", 1.0,
       (Eigen::Matrix3d() << 0.02, -0.01, 0, -0.01, 0.02, 0, 0, 0, 0.02).finished()},
      {"<origin rpy='0 0 -0.7853981633974483'/>", 1.0,
       (Eigen::Matrix3d() << 0.02, 0.01, 0, 0.01, 0.02, 0, 0, 0, 0.02).finished()},
      // A quarter turn about x swaps y and z; the centre of mass 0.1 m along x adds 2 · 0.01.
      {"<origin xyz='0.1 0 0' rpy='1.5707963267948966 0 0'/>", 2.0,
       Eigen::Vector3d(0.01, 0.02 + 0.02, 0.03 + 0.02).asDiagonal()},
  };
  // The inertia is given in the turned inertial frame and must come back in the link frame as
  // R·I·Rᵀ plus m(|c|²·1 − c·cᵀ) for an offset c. At 45° about z, Ixx = 0.01·½ + 0.03·½ = 0.02 and
  // Ixy = (0.01 − 0.03)·½ = −0.01.
  for (const Case& c : cases) {
    const std::string urdf =
        oneLink("<inertial>" + c.origin + "<mass value='" + std::to_string(c.mass) +
                "'/><inertia ixx='0.01' ixy='0' ixz='0' iyy='0.03' iyz='0' "
                "izz='0.02'/></inertial>");
    SCOPED_TRACE(c.origin);
    EXPECT_TRUE(from_urdf(urdf).mb.body(0).inertia().inertia().isApprox(c.expected, 1e-15));
  }
}

// The parse inside the locale scope must match the one outside exactly. cLocale() reports whether
// the C locale could be switched too; without that, the comparison still runs before the skip
// records that the C locale was never exercised.
TEST(UrdfParser, ReadsNumbersTheSameInEveryLocale) {
  const ParserResult reference = from_urdf(arm7Urdf());
  ParserResult localised;
  bool cLocale = false;
  {
    const zantic::test::CommaDecimalLocales locales;
    cLocale = locales.cLocale();
    localised = from_urdf(arm7Urdf());
  }
  expectSameMultiBody(localised.mb, reference.mb);
  if (!cLocale) {
    GTEST_SKIP() << "no C locale with a comma decimal point can be made here; only the C++ locale "
                    "was changed";
  }
}

// Builds links l0 to l19999 joined by 19999 revolute joints. The cycle variant adds a separate
// root link and a fixed joint from l19999 back to l0.
TEST(UrdfParser, HandlesLongChainsAndLongCyclesWithoutRecursion) {
  constexpr int kLinks = 20000;
  std::string chain = "<robot name='long'>";
  std::string cycle = "<robot name='cycle'><link name='root'/>";
  for (int i = 0; i < kLinks; ++i) {
    chain += "<link name='l" + std::to_string(i) + "'/>";
    cycle += "<link name='l" + std::to_string(i) + "'/>";
  }
  for (int i = 1; i < kLinks; ++i) {
    const std::string joint = "<joint name='j" + std::to_string(i) +
                              "' type='revolute'><parent link='l" + std::to_string(i - 1) +
                              "'/><child link='l" + std::to_string(i) +
                              "'/><axis xyz='0 0 1'/></joint>";
    chain += joint;
    cycle += joint;
  }
  cycle += "<joint name='back' type='fixed'><parent link='l" + std::to_string(kLinks - 1) +
           "'/><child link='l0'/></joint></robot>";
  chain += "</robot>";
  EXPECT_EQ(from_urdf(chain).mb.nrDof(), kLinks - 1);
  // In the cycle every l link has a parent, so root is the only root and none of the loop can be
  // reached from it, which must throw.
  EXPECT_THROW(from_urdf(cycle), std::runtime_error);
}

// One refused input: label names the test, urdf is the parsed text, and message must occur
// somewhere in the error.
struct Refused {
  const char* label;
  std::string urdf;
  const char* message;
};

// A revolute joint about z from parent to child; extra goes inside the element and is how the
// cases inject malformed <origin> tags.
std::string joint(const std::string& name, const std::string& parent, const std::string& child,
                  const std::string& extra = "") {
  return "<joint name='" + name + "' type='revolute'><parent link='" + parent + "'/><child link='" +
         child + "'/><axis xyz='0 0 1'/>" + extra + "</joint>";
}

std::string robot(const std::string& body) { return "<robot name='r'>" + body + "</robot>"; }

const std::string kLinksAB = "<link name='a'/><link name='b'/>";
// Three unjoined links make three roots; joining a to b leaves the two roots a and c that the
// several-roots case expects.
const std::string kLinksABC = kLinksAB + "<link name='c'/>";
const std::string kInertia = "<inertia ixx='1' ixy='0' ixz='0' iyy='1' iyz='0' izz='1'/>";

const std::string kTerminalCodes = zantic::test::TerminalCodes();
// The bracketed form the 900000-byte link-name case must find in its message. kRefused keeps its
// c_str(), which stays valid because this string is defined earlier in the file and lives for the
// whole run.
const std::string kTerminalCodesQuoted = zantic::test::TerminalCodesBracketed();

// For the graph cases: a→b with b→a gives every link a parent, hence no root. Adding c with a loop
// between b and c keeps a as the root and leaves b and c unreachable. Unknown parent and unknown
// child share one message naming the joint and the absent link.
const Refused kRefused[] = {
    {"not XML", "<robot name='r'><link name='a'>", "is no well-formed XML"},
    {"empty text", "", "is no well-formed XML"},
    {"deep nesting",
     robot("<link name='a'/>" +
           [] {
             // Makes 100000 opening <gazebo> tags with no closing tags, so the text is very deep
             // as well as unfinished, and it must still end in the not-well-formed error.
             std::string nested;
             for (int i = 0; i < 100000; ++i) {
               nested += "<gazebo>";
             }
             return nested;
           }()),
     "is no well-formed XML"},
    {"no robot", "<model><link name='a'/></model>", "has no <robot> element"},
    {"no link", robot(""), "has no <link>"},
    {"no root", robot(kLinksAB + joint("j1", "a", "b") + joint("j2", "b", "a")),
     "has no root link"},
    {"several roots", robot(kLinksABC + joint("j1", "a", "b")), "several root links [a, c]"},
    {"two parents", robot(kLinksABC + joint("j1", "a", "c") + joint("j2", "b", "c")),
     "Body [c] has two parents"},
    {"cycle below the root", robot(kLinksABC + joint("j1", "b", "c") + joint("j2", "c", "b")),
     "Bodies [b, c] cannot be reached from the root [a]"},
    {"joint to itself", robot(kLinksAB + joint("j1", "a", "b") + joint("j2", "b", "b")),
     "links body [b] to itself"},
    {"unknown parent", robot(kLinksAB + joint("j1", "ghost", "b")),
     "Joint [j1] names the unknown link [ghost]"},
    {"unknown child", robot(kLinksAB + joint("j1", "a", "ghost")),
     "Joint [j1] names the unknown link [ghost]"},
    {"repeated link", robot(kLinksAB + "<link name='a'/>"), "Body [a] exists already"},
    {"repeated joint", robot(kLinksABC + joint("j1", "a", "b") + joint("j1", "b", "c")),
     "Joint [j1] exists already"},
    {"nameless link", robot("<link/>"), "A <link> has no name"},
    {"nameless joint",
     robot(kLinksAB + "<joint type='fixed'><parent link='a'/><child link='b'/></joint>"),
     "A <joint> has no name"},
    {"floating joint",
     robot(kLinksAB +
           "<joint name='j1' type='floating'><parent link='a'/><child link='b'/></joint>"),
     "Joint [j1] has the unsupported type [floating]"},
    {"joint without type",
     robot(kLinksAB + "<joint name='j1'><parent link='a'/><child link='b'/></joint>"),
     "Joint [j1] has the unsupported type []"},
    {"joint without child",
     robot(kLinksAB + "<joint name='j1' type='fixed'><parent link='a'/></joint>"),
     "Joint [j1] has no <child>"},
    {"child without link",
     robot(kLinksAB + "<joint name='j1' type='fixed'><parent link='a'/><child/></joint>"),
     "Joint [j1] has a <child> without link"},
    {"origin with two numbers", robot(kLinksAB + joint("j1", "a", "b", "<origin xyz='1 2'/>")),
     "Joint [j1] has a malformed <origin> attribute [xyz]"},
    {"origin with words", robot(kLinksAB + joint("j1", "a", "b", "<origin rpy='a b c'/>")),
     "Joint [j1] has a malformed <origin> attribute [rpy]"},
    {"origin holding ESC and a title sequence",
     robot(kLinksAB + joint("j1", "a", "b", "<origin xyz='1 2 \x1b]0;owned\x07\x1b[2J'/>")),
     "expected three numbers, got [1 2 \\x1B]0;owned\\x07\\x1B[2J]"},
    {"origin holding a C1 title sequence",
     robot(kLinksAB + joint("j1", "a", "b", "<origin rpy='0 0 \xc2\x9d" "0;owned\xc2\x9c'/>")),
     "got [0 0 \\xC2\\x9D0;owned\\xC2\\x9C]"},
    {"mass holding a lone C1 byte", oneLink("<inertial><mass value='1\x9b" "2J'/>" + kInertia + "</inertial>"),
     "expected a number, got [1\\x9B2J]"},
    {"link named with control characters", robot(kLinksAB + joint("j1", "a", "\x1b[2J\a")),
     "Joint [j1] names the unknown link [\\x1B[2J\\x07]"},
    {"link named by 900000 bytes of terminal codes", robot(kLinksAB + joint("j1", "a", kTerminalCodes)),
     kTerminalCodesQuoted.c_str()},
    {"joint named with control characters", robot(kLinksAB + joint("\x1b]0;j\x07", "a", "b", "<origin xyz='1'/>")),
     "Joint [\\x1B]0;j\\x07] has a malformed <origin>"},
    {"repeated link named with control characters", robot("<link name='\x7f'/><link name='\x7f'/>"),
     "Body [\\x7F] exists already"},
    {"origin with comma decimals",
     robot(kLinksAB + joint("j1", "a", "b", "<origin xyz='0,1 0 0'/>")),
     "Joint [j1] has a malformed <origin> attribute [xyz]"},
    {"zero axis",
     robot(kLinksAB + "<joint name='j1' type='prismatic'><parent link='a'/><child link='b'/>"
                      "<axis xyz='0 0 0'/></joint>"),
     "Joint [j1] has a zero <axis>"},
    {"axis of infinity",
     robot(kLinksAB + "<joint name='j1' type='revolute'><parent link='a'/><child link='b'/>"
                      "<axis xyz='0 0 inf'/></joint>"),
     "Joint [j1] has a malformed <axis> attribute [xyz]"},
    {"axis whose length overflows",
     robot(kLinksAB + "<joint name='j1' type='revolute'><parent link='a'/><child link='b'/>"
                      "<axis xyz='1e200 1e200 0'/></joint>"),
     "Joint [j1] has an <axis> whose length is out of range"},
    {"axis whose length underflows",
     robot(kLinksAB + "<joint name='j1' type='prismatic'><parent link='a'/><child link='b'/>"
                      "<axis xyz='0 1e-200 0'/></joint>"),
     "Joint [j1] has an <axis> whose length is out of range"},
    {"inertial without mass", oneLink("<inertial>" + kInertia + "</inertial>"),
     "Link [a] has no <mass>"},
    {"inertial without inertia", oneLink("<inertial><mass value='1'/></inertial>"),
     "Link [a] has no <inertia>"},
    {"negative mass", oneLink("<inertial><mass value='-1'/>" + kInertia + "</inertial>"),
     "Link [a] has a negative mass"},
    {"mass in words", oneLink("<inertial><mass value='heavy'/>" + kInertia + "</inertial>"),
     "Link [a] has a malformed <mass> attribute [value]"},
    {"inertia without izz",
     oneLink("<inertial><mass value='1'/><inertia ixx='1' ixy='0' ixz='0' iyy='1' "
             "iyz='0'/></inertial>"),
     "Link [a] has a malformed <inertia> attribute [izz]"},
    {"inertia of nan",
     oneLink(
         "<inertial><mass value='1'/><inertia ixx='nan' ixy='0' ixz='0' iyy='1' iyz='0' izz='1'/>"
         "</inertial>"),
     "Link [a] has a malformed <inertia> attribute [ixx]"},
    {"inertial origin malformed",
     oneLink("<inertial><origin xyz='0 0'/><mass value='1'/>" + kInertia + "</inertial>"),
     "Link [a] has a malformed <origin> attribute [xyz]"},
};

class RefusedDescription : public ::testing::TestWithParam<Refused> {};

// The message quotes the description's texts with their control characters
// escaped, so that printing it cannot act on a terminal, and cut, so that it
// stays short whatever the description holds.
TEST_P(RefusedDescription, ThrowsRuntimeErrorNamingTheFault) {
  // A normal return reaches FAIL; an exception of another type is not caught here and fails the
  // test through gtest.
  try {
    from_urdf(GetParam().urdf);
    FAIL() << "accepted";
  } catch (const std::runtime_error& error) {
    EXPECT_THAT(error.what(), ::testing::HasSubstr(GetParam().message));
    const std::string message = error.what();
    // 2048 bytes caps the text whatever the input, including the 900000-byte name.
    EXPECT_LE(message.size(), 2048U);
    EXPECT_EQ(std::count_if(message.begin(), message.end(),
                            [](char c) {
                              const auto byte = static_cast<unsigned char>(c);
                              // Counts C0 controls below 0x20, DEL and the C1 range 0x80 to 0x9F.
                              // The expected messages show such bytes as a backslash, x and two
                              // hex digits.
                              return byte < 0x20 || (byte >= 0x7F && byte <= 0x9F);
                            }),
              0);
  }
}

// Test names are the labels with spaces replaced by underscores, so each label must be unique and
// otherwise use only letters and digits, as gtest requires of parameter names.
INSTANTIATE_TEST_SUITE_P(UrdfParser, RefusedDescription, ::testing::ValuesIn(kRefused),
                         [](const ::testing::TestParamInfo<Refused>& info) {
                           std::string name = info.param.label;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

}  // namespace
}  // namespace zantic::uvo_impl::rbd::parsers
