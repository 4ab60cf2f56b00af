/*
 * Builds a serial kinematic chain from URDF text and evaluates it for a joint vector. FromUrdf
 * indexes every joint by its child link, climbs from the tip link through parent links to collect
 * the joints from root to tip, and stores each as a fixed origin, a unit axis and a kind. Walk
 * composes those transforms, taking one entry of q per non-fixed joint in chain order. TipPose
 * keeps only the final frame, while TipJacobian records the frame at each moving joint to build
 * the Jacobian in the root's frame.
 */
#include "zantic/sim/arm_chain.hpp"

#include <tinyxml2.h>

#include <locale>
#include <map>
#include <sstream>

#include "base/description_reader.hpp"

namespace zantic::sim {
namespace {

// Three numbers of an attribute ("0 0.1 -2"), read in the C locale;
// `fallback` when the attribute is absent, nothing when it is malformed.
std::optional<Eigen::Vector3d> Triple(const tinyxml2::XMLElement* element, const char* attribute,
                                      const Eigen::Vector3d& fallback) {
  // An absent element counts as an absent attribute, so a joint without <origin> or <axis> gets
  // the fallback.
  const char* text = element == nullptr ? nullptr : element->Attribute(attribute);
  if (text == nullptr) {
    return fallback;
  }
  std::istringstream in(text);
  // The classic locale makes '0.1' parse with a dot whatever the global locale is.
  in.imbue(std::locale::classic());
  Eigen::Vector3d values;
  if (!(in >> values.x() >> values.y() >> values.z())) {
    return std::nullopt;
  }
  // A fourth token, as in '1 0 0 5', makes the whole triple malformed.
  std::string rest;
  return in >> rest ? std::nullopt : std::optional<Eigen::Vector3d>(values);
}

// The fixed transform of an <origin>: the translation xyz, then the rotation
// of roll, pitch and yaw about the fixed x, y and z axes.
std::optional<Eigen::Isometry3d> OriginOf(const tinyxml2::XMLElement* joint) {
  const tinyxml2::XMLElement* origin = joint->FirstChildElement("origin");
  const auto xyz = Triple(origin, "xyz", Eigen::Vector3d::Zero());
  const auto rpy = Triple(origin, "rpy", Eigen::Vector3d::Zero());
  if (!xyz || !rpy) {
    return std::nullopt;
  }
  Eigen::Isometry3d transform = Eigen::Isometry3d::Identity();
  transform.translation() = *xyz;
  // This is Rz(yaw)·Ry(pitch)·Rx(roll), so roll is applied first; rpy '0 0 1.5708' turns the x
  // axis onto y.
  transform.linear() = (Eigen::AngleAxisd(rpy->z(), Eigen::Vector3d::UnitZ()) *
                        Eigen::AngleAxisd(rpy->y(), Eigen::Vector3d::UnitY()) *
                        Eigen::AngleAxisd(rpy->x(), Eigen::Vector3d::UnitX()))
                           .toRotationMatrix();
  return transform;
}

const char* ChildOf(const tinyxml2::XMLElement* joint) {
  const tinyxml2::XMLElement* child = joint->FirstChildElement("child");
  return child == nullptr ? nullptr : child->Attribute("link");
}

const char* ParentOf(const tinyxml2::XMLElement* joint) {
  const tinyxml2::XMLElement* parent = joint->FirstChildElement("parent");
  return parent == nullptr ? nullptr : parent->Attribute("link");
}

bool HasLink(const tinyxml2::XMLElement* robot, const std::string& name) {
  for (const auto* link = robot->FirstChildElement("link"); link != nullptr; link = link->NextSiblingElement("link")) {
    const char* link_name = link->Attribute("name");
    if (link_name != nullptr && name == link_name) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<ArmChain> ArmChain::FromUrdf(const std::string& urdf, const std::string& tip) {
  // Bounded before it is parsed: a tag of many attributes, or references far
  // from their ';', would keep the XML reader, and the state's lock, busy for
  // a long time.
  tinyxml2::XMLDocument document;
  const tinyxml2::XMLElement* robot = base::ReadRobotElement(document, urdf).robot;
  // The tip must be a declared link; a tip that is no joint's child, such as the root, yields a
  // chain of zero joints.
  if (robot == nullptr || !HasLink(robot, tip)) {
    return std::nullopt;
  }
  std::map<std::string, const tinyxml2::XMLElement*> joint_to_child;
  for (const auto* joint = robot->FirstChildElement("joint"); joint != nullptr;
       joint = joint->NextSiblingElement("joint")) {
    const char* child = ChildOf(joint);
    // A joint lacking a parent or a child, or a second joint into the same child link, rejects the
    // whole document, so each link has at most one incoming joint.
    if (child == nullptr || ParentOf(joint) == nullptr || !joint_to_child.emplace(child, joint).second) {
      return std::nullopt;
    }
  }
  std::vector<const tinyxml2::XMLElement*> path;
  for (auto found = joint_to_child.find(tip); found != joint_to_child.end();
       found = joint_to_child.find(ParentOf(found->second))) {
    // More steps than joints means a joint was revisited, as with a loop a→b→a, which would
    // otherwise climb forever.
    if (path.size() > joint_to_child.size()) {
      return std::nullopt;
    }
    path.insert(path.begin(), found->second);
  }
  ArmChain chain;
  for (const tinyxml2::XMLElement* element : path) {
    const std::string type = element->Attribute("type") == nullptr ? "" : element->Attribute("type");
    const auto origin = OriginOf(element);
    const auto axis = Triple(element->FirstChildElement("axis"), "xyz", Eigen::Vector3d::UnitX());
    // A zero axis is refused because normalizing it would divide by zero; an absent axis defaults
    // to x.
    if (!origin || !axis || axis->norm() == 0.0) {
      return std::nullopt;
    }
    Joint joint;
    joint.origin = *origin;
    joint.axis = axis->normalized();
    if (type == "revolute" || type == "continuous") {
      joint.kind = Kind::kRevolute;
    } else if (type == "prismatic") {
      joint.kind = Kind::kPrismatic;
    } else if (type != "fixed") {
      return std::nullopt;
    }
    chain.dof_ += joint.kind == Kind::kFixed ? 0 : 1;
    chain.joints_.push_back(joint);
  }
  return chain;
}

// Each joint applies its origin first; a moving joint then passes the frame before its own motion
// to visit and turns or slides along its axis given in that frame, since rotate and translate
// post-multiply. q must hold dof_ entries, indexed only by moving joints.
template <class Visit>
Eigen::Isometry3d ArmChain::Walk(const Eigen::VectorXd& q, Visit visit) const {
  Eigen::Isometry3d frame = Eigen::Isometry3d::Identity();
  int index = 0;
  for (const Joint& joint : joints_) {
    frame = frame * joint.origin;
    if (joint.kind == Kind::kFixed) {
      continue;
    }
    visit(frame, joint);
    if (joint.kind == Kind::kRevolute) {
      frame.rotate(Eigen::AngleAxisd(q[index], joint.axis));
    } else {
      frame.translate(q[index] * joint.axis);
    }
    ++index;
  }
  return frame;
}

Eigen::Isometry3d ArmChain::TipPose(const Eigen::VectorXd& q) const {
  return Walk(q, [](const Eigen::Isometry3d&, const Joint&) {});
}

Eigen::MatrixXd ArmChain::TipJacobian(const Eigen::VectorXd& q) const {
  std::vector<std::pair<Eigen::Isometry3d, Joint>> moving;
  const Eigen::Vector3d tip =
      Walk(q, [&](const Eigen::Isometry3d& frame, const Joint& joint) { moving.emplace_back(frame, joint); })
          .translation();
  // Rows 0–2 are linear velocity and rows 3–5 angular; moving has one entry per column because
  // visit runs once per moving joint.
  Eigen::MatrixXd jacobian = Eigen::MatrixXd::Zero(6, dof_);
  for (int column = 0; column < dof_; ++column) {
    const auto& [frame, joint] = moving[static_cast<std::size_t>(column)];
    const Eigen::Vector3d axis = frame.linear() * joint.axis;
    if (joint.kind == Kind::kRevolute) {
      // A revolute column is axis × (tip − joint origin) over axis; a z axis at the origin with
      // the tip at (1,0,0) gives the linear part (0,1,0).
      jacobian.col(column) << axis.cross(tip - frame.translation()), axis;
    } else {
      // A sliding joint moves the tip along its axis and adds no rotation, so the angular rows
      // stay zero.
      jacobian.col(column).head<3>() = axis;
    }
  }
  return jacobian;
}

}  // namespace zantic::sim
