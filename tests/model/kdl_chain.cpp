/*
 * Builds a KDL chain from URDF text, to serve as an independent reference in tests. Links and
 * joints are first indexed by name. The chain is then walked from the tip back to the root,
 * through each joint's parent link, and put in root-to-tip order. Each joint then becomes one
 * segment, with its joint, its frame and the inertia of its child link read from the XML elements.
 * Numbers are read in the classic locale, so decimal points parse the same whatever the global
 * locale is.
 */
#include "kdl_chain.hpp"

#include <tinyxml2.h>

#include <locale>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace zantic::model_testing {
namespace {

using tinyxml2::XMLElement;

// Returns `fallback` when the element or its attribute is absent, so an origin without rpy or a
// joint without <axis> gets the default. All three numbers must parse, but any text after them is
// ignored: "0 0 1 5" gives (0, 0, 1).
KDL::Vector vectorOf(const XMLElement* element, const char* attribute,
                     const KDL::Vector& fallback) {
  const char* text = element == nullptr ? nullptr : element->Attribute(attribute);
  if (text == nullptr) {
    return fallback;
  }
  std::istringstream stream(text);
  stream.imbue(std::locale::classic());
  double x = 0, y = 0, z = 0;
  if (!(stream >> x >> y >> z)) {
    throw std::runtime_error(std::string("bad vector ") + text);
  }
  return {x, y, z};
}

// Unlike vectorOf, nothing is checked here: a text that does not begin with a number gives 0,
// because a failed extraction stores zero in `value`.
double realOf(const XMLElement* element, const char* attribute) {
  std::istringstream stream(element->Attribute(attribute));
  stream.imbue(std::locale::classic());
  double value = 0;
  stream >> value;
  return value;
}

// A missing <origin>, or a missing xyz or rpy in it, each defaults to zero, so a joint without an
// origin sits at the identity frame. The rotation is KDL's roll-pitch-yaw.
KDL::Frame frameOf(const XMLElement* parent) {
  const XMLElement* origin = parent->FirstChildElement("origin");
  const KDL::Vector rpy = vectorOf(origin, "rpy", KDL::Vector::Zero());
  return {KDL::Rotation::RPY(rpy.x(), rpy.y(), rpy.z()),
          vectorOf(origin, "xyz", KDL::Vector::Zero())};
}

// A link without <inertial> adds no inertia. The tensor is given about the centre of mass in the
// inertial frame's axes, so it is built with a zero offset and then moved by the inertial origin's
// frame into the link frame.
KDL::RigidBodyInertia inertiaOf(const XMLElement* link) {
  const XMLElement* inertial = link->FirstChildElement("inertial");
  if (inertial == nullptr) {
    return KDL::RigidBodyInertia::Zero();
  }
  const XMLElement* inertia = inertial->FirstChildElement("inertia");
  const KDL::RotationalInertia atCom(realOf(inertia, "ixx"), realOf(inertia, "iyy"),
                                     realOf(inertia, "izz"), realOf(inertia, "ixy"),
                                     realOf(inertia, "ixz"), realOf(inertia, "iyz"));
  const double mass = realOf(inertial->FirstChildElement("mass"), "value");
  return frameOf(inertial) * KDL::RigidBodyInertia(mass, KDL::Vector::Zero(), atCom);
}

// Any type other than "fixed" or "prismatic" becomes a rotational joint. The axis defaults to x
// and is normalised, then rotated by the origin's rotation and placed at the origin's position,
// because KDL's axis-joint constructor takes the axis in the parent's frame.
KDL::Joint jointOf(const XMLElement* joint, const KDL::Frame& origin) {
  const std::string name = joint->Attribute("name");
  const std::string type = joint->Attribute("type");
  if (type == "fixed") {
    return KDL::Joint(name, KDL::Joint::Fixed);
  }
  KDL::Vector axis = vectorOf(joint->FirstChildElement("axis"), "xyz", KDL::Vector(1, 0, 0));
  axis.Normalize();
  const auto kind = type == "prismatic" ? KDL::Joint::TransAxis : KDL::Joint::RotAxis;
  return KDL::Joint(name, origin.p, origin.M * axis, kind);
}

}  // namespace

KDL::Chain kdlChainFromUrdf(const std::string& urdf, const std::string& tip) {
  tinyxml2::XMLDocument document;
  if (document.Parse(urdf.c_str()) != tinyxml2::XML_SUCCESS) {
    throw std::runtime_error("not XML");
  }
  const XMLElement* robot = document.FirstChildElement("robot");
  std::map<std::string, const XMLElement*> links;
  std::map<std::string, const XMLElement*> jointByChild;
  // A later link of the same name replaces an earlier one in the index.
  for (const XMLElement* e = robot->FirstChildElement("link"); e != nullptr;
       e = e->NextSiblingElement("link")) {
    links[e->Attribute("name")] = e;
  }
  for (const XMLElement* e = robot->FirstChildElement("joint"); e != nullptr;
       e = e->NextSiblingElement("joint")) {
    // Keyed by child link, so the walk below can step from a link to the joint that carries it; if
    // two joints share a child, the later one wins.
    jointByChild[e->FirstChildElement("child")->Attribute("link")] = e;
  }
  std::vector<const XMLElement*> joints;
  // Each step looks up the joint whose child is the current joint's parent link, and the walk
  // stops at the root link, which no joint carries. Inserting at the front leaves the joints in
  // root-to-tip order. A tip that no joint carries gives an empty chain.
  for (auto found = jointByChild.find(tip); found != jointByChild.end();
       found = jointByChild.find(found->second->FirstChildElement("parent")->Attribute("link"))) {
    joints.insert(joints.begin(), found->second);
  }
  KDL::Chain chain;
  for (const XMLElement* joint : joints) {
    const std::string child = joint->FirstChildElement("child")->Attribute("link");
    const KDL::Frame origin = frameOf(joint);
    // The joint sits at the origin with its axis in the parent frame, and the segment's tip frame
    // is that same origin. KDL composes the joint's motion with the tip frame, which matches URDF:
    // the origin, then motion about the local axis. links.at throws std::out_of_range when the
    // child has no <link>.
    chain.addSegment(
        KDL::Segment(child, jointOf(joint, origin), origin, inertiaOf(links.at(child))));
  }
  return chain;
}

}  // namespace zantic::model_testing
