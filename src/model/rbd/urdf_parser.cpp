/*
 * Reads a URDF <robot> element into a MultiBodyGraph, then a MultiBody and an evaluated
 * configuration. Every <link> is added as a body before any <joint> is read, because each joint's
 * parent and child must already name known bodies. Each joint is then added and linked at once.
 * Afterwards the single parentless link becomes the fixed root. Every failure goes through refuse,
 * so all messages share the kTag prefix.
 */
#include "model/rbd/urdf_parser.hpp"

#include <tinyxml2.h>

#include <cmath>
#include <optional>
#include <stdexcept>

#include "base/description_reader.hpp"
#include "base/printable_text.hpp"
#include "model/rbd/kinematics.hpp"
#include "model/rbd/urdf_values.hpp"

namespace zantic::uvo_impl::rbd::parsers {
namespace {

using base::Bracketed;
using tinyxml2::XMLElement;

// Prefix of every message this parser throws; robotElement also uses it for the not-XML and
// no-<robot> messages.
const std::string kTag = "[zantic::uvo_impl::rbd::parsers::from_urdf] ";

// Marked [[noreturn]] so that functions such as readJointType may end with a call to it instead of
// a return.
[[noreturn]] void refuse(const std::string& message) { throw std::runtime_error(kTag + message); }

struct Pose {
  Eigen::Matrix3d rotation{Eigen::Matrix3d::Identity()};
  Eigen::Vector3d position{Eigen::Vector3d::Zero()};
};

// A missing name and an empty name are refused alike.
std::string nameOf(const XMLElement& element, const std::string& kind) {
  const char* name = element.Attribute("name");
  if (name == nullptr || *name == '\0') {
    refuse("A <" + kind + "> has no name");
  }
  return name;
}

// Only a missing attribute falls back. A present one must hold exactly three numbers, so xyz="" or
// xyz="1 2" is refused rather than defaulted.
Eigen::Vector3d readVector(const XMLElement& element, const char* attribute,
                           const Eigen::Vector3d& fallback, const std::string& owner) {
  const char* text = element.Attribute(attribute);
  if (text == nullptr) {
    return fallback;
  }
  const std::optional<Eigen::Vector3d> value = parseVector3(text);
  if (!value) {
    refuse(owner + " has a malformed <" + element.Name() + "> attribute [" + attribute +
           "]: expected three numbers, got " + Bracketed(text));
  }
  return *value;
}

// Unlike readVector there is no fallback: a missing attribute is refused, with empty brackets in
// the message.
double readReal(const XMLElement& element, const char* attribute, const std::string& owner) {
  const char* text = element.Attribute(attribute);
  const std::optional<double> value = text == nullptr ? std::nullopt : parseReal(text);
  if (!value) {
    refuse(owner + " has a malformed <" + element.Name() + "> attribute [" + attribute +
           "]: expected a number, got " + Bracketed(text == nullptr ? "" : text));
  }
  return *value;
}

const XMLElement& requiredChild(const XMLElement& parent, const char* name,
                                const std::string& owner) {
  const XMLElement* child = parent.FirstChildElement(name);
  if (child == nullptr) {
    refuse(owner + " has no <" + name + ">");
  }
  return *child;
}

// Without <origin> the pose is the identity. A missing xyz or rpy counts as zero on its own.
Pose readOrigin(const XMLElement& parent, const std::string& owner) {
  Pose pose;
  if (const XMLElement* origin = parent.FirstChildElement("origin")) {
    pose.position = readVector(*origin, "xyz", Eigen::Vector3d::Zero(), owner);
    pose.rotation = rpyToRotation(readVector(*origin, "rpy", Eigen::Vector3d::Zero(), owner));
  }
  return pose;
}

// A link without <inertial> gets the default inertia: zero mass, momentum and rotational inertia.
// The result is expressed about the link origin. For example, mass 2 at com (0, 0, 0.5) with zero
// inertia gives momentum (0, 0, 1) and rotational inertia diag(0.5, 0.5, 0).
RBInertia readInertial(const XMLElement& link, const std::string& owner) {
  const XMLElement* inertial = link.FirstChildElement("inertial");
  if (inertial == nullptr) {
    return {};
  }
  const Pose com = readOrigin(*inertial, owner);
  const double mass = readReal(requiredChild(*inertial, "mass", owner), "value", owner);
  // Zero mass passes. NaN and infinities were already refused by readReal.
  if (mass < 0.0) {
    refuse(owner + " has a negative mass");
  }
  const XMLElement& inertia = requiredChild(*inertial, "inertia", owner);
  const double ixx = readReal(inertia, "ixx", owner);
  const double ixy = readReal(inertia, "ixy", owner);
  const double ixz = readReal(inertia, "ixz", owner);
  const double iyy = readReal(inertia, "iyy", owner);
  const double iyz = readReal(inertia, "iyz", owner);
  const double izz = readReal(inertia, "izz", owner);
  // The clipping happens on the centre-of-mass inertia, before it is rotated and shifted to the
  // link origin.
  return {mass, mass * com.position,
          inertiaToOrigin(semiDefiniteInertia(inertiaMatrix(ixx, ixy, ixz, iyy, iyz, izz)), mass, com.position,
                          com.rotation)};
}

// A missing type is read as the empty string and refused as unsupported; continuous joints are
// treated exactly like revolute ones.
Joint::Type readJointType(const XMLElement& joint, const std::string& owner) {
  const char* type = joint.Attribute("type");
  const std::string text = type == nullptr ? "" : type;
  if (text == "revolute" || text == "continuous") {
    return Joint::Revolute;
  }
  if (text == "prismatic") {
    return Joint::Prismatic;
  }
  if (text == "fixed") {
    return Joint::Fixed;
  }
  refuse(owner + " has the unsupported type " + Bracketed(text));
}

// Requires the <parent> or <child> element, its link attribute, and a body of that name already in
// the graph.
std::string readLinkReference(const XMLElement& joint, const char* role,
                              const MultiBodyGraph& graph, const std::string& owner) {
  const char* link = requiredChild(joint, role, owner).Attribute("link");
  if (link == nullptr) {
    refuse(owner + " has a <" + role + "> without link");
  }
  if (!graph.hasBody(link)) {
    refuse(owner + " names the unknown link " + Bracketed(link));
  }
  return link;
}

// Both a missing <axis> and an <axis> without xyz give the unit x axis. The direction is returned
// unscaled; only its length is checked.
Eigen::Vector3d readAxis(const XMLElement& joint, const std::string& owner) {
  const XMLElement* axis = joint.FirstChildElement("axis");
  if (axis == nullptr) {
    return Eigen::Vector3d::UnitX();
  }
  const Eigen::Vector3d direction = readVector(*axis, "xyz", Eigen::Vector3d::UnitX(), owner);
  // Exact comparison: only components that are all exactly zero count as a zero axis here.
  if (direction.isZero(0.0)) {
    refuse(owner + " has a zero <axis>");
  }
  // Finite components may still square beyond the range of a double.
  const double length = direction.norm();
  // The negated comparison also catches underflow and NaN. For example, (1e-200, 0, 0) is not
  // zero, but its squared length underflows to 0, so its norm is 0 and it is refused.
  if (!(length > 0.0) || !std::isfinite(length)) {
    refuse(owner + " has an <axis> whose length is out of range");
  }
  return direction;
}

// All attributes are read and checked before addJoint, so a malformed element throws before the
// graph is touched.
void readJoint(const XMLElement& joint, MultiBodyGraph& graph) {
  const std::string name = nameOf(joint, "joint");
  const std::string owner = "Joint " + Bracketed(name);
  const Joint::Type type = readJointType(joint, owner);
  const std::string parent = readLinkReference(joint, "parent", graph, owner);
  const std::string child = readLinkReference(joint, "child", graph, owner);
  const Pose origin = readOrigin(joint, owner);
  // A fixed joint's <axis> is never read, so a malformed one there is not refused.
  const Eigen::Vector3d axis =
      type == Joint::Fixed ? Eigen::Vector3d::UnitX() : readAxis(joint, owner);
  graph.addJoint(Joint(type, axis, name));
  // URDF's rotation has the child's axes as columns in parent coordinates. PTransform needs the
  // map from parent to child coordinates, which is its transpose; the position is already the
  // child origin in the parent frame.
  graph.linkBodies(parent, PTransform(origin.rotation.transpose(), origin.position), child, name);
}

// Exactly one root is required. Several roots are listed comma-separated in document order, and a
// link set where every link has a parent, as in a pure cycle, has none.
std::string rootOf(const MultiBodyGraph& graph) {
  const std::vector<std::string> roots = graph.roots();
  if (roots.empty()) {
    refuse("The robot description has no root link: every link is some joint's child");
  }
  if (roots.size() > 1) {
    std::string names;
    for (const std::string& root : roots) {
      names += (names.empty() ? "" : ", ") + root;
    }
    refuse("The robot description has several root links " + Bracketed(names));
  }
  return roots.front();
}

}  // namespace

// The document owns every element read from it, so it must outlive the whole parse; it lives until
// the result is returned.
ParserResult from_urdf(const std::string& content) {
  tinyxml2::XMLDocument document;
  return from_urdf(robotElement(document, content, kTag));
}

const XMLElement& robotElement(tinyxml2::XMLDocument& document, std::string_view content,
                               const std::string& boundsTag) {
  return base::RequireRobotElement(document, content,
                                   {.tag = boundsTag,
                                    .not_xml = kTag + "The robot description is no well-formed XML: ",
                                    .names_xml_error = true,
                                    .no_robot = kTag + "The robot description has no <robot> element"});
}

// A missing robot name gives an empty name rather than an error.
ParserResult from_urdf(const XMLElement& robot) {
  ParserResult result;
  const char* robotName = robot.Attribute("name");
  result.name = robotName == nullptr ? "" : robotName;
  const XMLElement* first = robot.FirstChildElement("link");
  // Checked before any joint is read, so a description with joints but no links reports the
  // missing links.
  if (first == nullptr) {
    refuse("The robot description has no <link>");
  }
  // Bodies enter the graph in document order, which is the order roots() reports.
  for (const XMLElement* link = first; link != nullptr; link = link->NextSiblingElement("link")) {
    const std::string name = nameOf(*link, "link");
    result.mbg.addBody(Body(readInertial(*link, "Link " + Bracketed(name)), name));
  }
  // Document order of joints becomes the order of each body's children in the multibody.
  for (const XMLElement* joint = robot.FirstChildElement("joint"); joint != nullptr;
       joint = joint->NextSiblingElement("joint")) {
    readJoint(*joint, result.mbg);
  }
  result.mb = result.mbg.makeMultiBody(rootOf(result.mbg));
  // The configuration is sized from the finished multibody, so it can only be made after
  // makeMultiBody.
  result.mbc = MultiBodyConfig(result.mb);
  forwardKinematics(result.mb, result.mbc);
  forwardVelocity(result.mb, result.mbc);
  return result;
}

}  // namespace zantic::uvo_impl::rbd::parsers
