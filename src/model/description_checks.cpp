/*
 * Checks a URDF robot description before a model is built from it. The document is parsed down to
 * its robot element, the link count goes to RequireFewLinks, the moving joints are counted against
 * the expected degrees of freedom, and link and joint values are held against magnitude limits and
 * a physical inertia test. The first failed check throws, tagged with the model scope; only a
 * description that passes every check reaches from_urdf.
 */
#include "model/description_checks.hpp"

#include <tinyxml2.h>

#include <array>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "base/description_limits.hpp"
#include "base/printable_text.hpp"
#include "model/physical_inertia.hpp"
#include "model/rbd/spatial.hpp"
#include "model/rbd/urdf_parser.hpp"
#include "model/rbd/urdf_values.hpp"
#include "robot/request_errors.hpp"

namespace zantic::uvo_impl {
namespace {

using tinyxml2::XMLElement;

constexpr const char* kScope = "Model";
// Attribute names of <inertia>, in the order inertiaMatrix takes them.
constexpr std::array<const char*, 6> kInertiaEntries{"ixx", "ixy", "ixz", "iyy", "iyz", "izz"};

bool IsMoving(const XMLElement& joint) {
  const char* type = joint.Attribute("type");
  // A missing type becomes the empty text, which matches no moving kind.
  const std::string_view text = type == nullptr ? "" : type;
  return text == "revolute" || text == "continuous" || text == "prismatic";
}

void RequireDof(const XMLElement& robot, std::uint32_t dof) {
  std::uint64_t moving = 0;
  for (const XMLElement* joint = robot.FirstChildElement("joint"); joint != nullptr;
       joint = joint->NextSiblingElement("joint")) {
    moving += IsMoving(*joint) ? 1 : 0;
  }
  // For example, a URDF with 7 revolute joints and one fixed joint, checked against dof 6, throws
  // "parsed from URDF: [7], expecting [6]".
  if (moving != dof) {
    throw std::logic_error(Tagged(kScope, "Incorrect robot degrees of freedom parsed from URDF: [" +
                                              std::to_string(moving) + "], expecting [" + std::to_string(dof) + "]"));
  }
}

// Whether a number of the attribute (one number or three) is beyond `bound`
// in magnitude; an absent attribute or one that holds no numbers is not.
bool Exceeds(const XMLElement* element, const char* attribute, double bound) {
  const char* text = element == nullptr ? nullptr : element->Attribute(attribute);
  if (text == nullptr) {
    return false;
  }
  // When the text does not parse as three numbers, it is read as one number instead.
  if (const std::optional<Eigen::Vector3d> numbers = rbd::parsers::parseVector3(text)) {
    return numbers->cwiseAbs().maxCoeff() > bound;
  }
  const std::optional<double> number = rbd::parsers::parseReal(text);
  return number && std::abs(*number) > bound;
}

// The owner's name is cut as a bracketed name is, so that a long name keeps
// the quantity in the text: "[<name> <quantity>]".
void RequireWithin(bool exceeds, const XMLElement& owner, const char* quantity) {
  if (exceeds) {
    // A link or joint without a name gets an empty name in the message.
    const char* name = owner.Attribute("name");
    throw std::runtime_error(Tagged(
        kScope, std::string("Robot model data from server is out of range: [")
                    .append(base::PrintableExcerpt(name == nullptr ? "" : name, base::kMaxBracketedName))
                    .append(" ")
                    .append(quantity)
                    .append("]")));
  }
}

// Whether the six entries of <inertia> are numbers that make an inertia
// IsPhysicalInertia refuses; an absent element or entry, or one that is no
// number, is not.
bool IsUnphysical(const XMLElement* inertia) {
  if (inertia == nullptr) {
    return false;
  }
  std::array<double, kInertiaEntries.size()> entries{};
  for (std::size_t i = 0; i < kInertiaEntries.size(); ++i) {
    const char* text = inertia->Attribute(kInertiaEntries[i]);
    const std::optional<double> number = text == nullptr ? std::nullopt : rbd::parsers::parseReal(text);
    // One missing or non-numeric entry ends the check as not unphysical; the magnitude checks
    // judge only the entries that are present.
    if (!number) {
      return false;
    }
    entries[i] = *number;
  }
  const auto [ixx, ixy, ixz, iyy, iyz, izz] = entries;
  return !IsPhysicalInertia(rbd::inertiaMatrix(ixx, ixy, ixz, iyy, iyz, izz));
}

void RequireLinkValuesWithin(const XMLElement& link) {
  const XMLElement* inertial = link.FirstChildElement("inertial");
  if (inertial == nullptr) {
    return;
  }
  RequireWithin(Exceeds(inertial->FirstChildElement("origin"), "xyz", kMaxDescriptionLength), link, "inertial origin");
  RequireWithin(Exceeds(inertial->FirstChildElement("mass"), "value", kMaxDescriptionMass), link, "mass");
  const XMLElement* inertia = inertial->FirstChildElement("inertia");
  // Each entry is bounded on its own; an absent <inertia> passes all six checks, because Exceeds
  // gets null.
  for (const char* entry : kInertiaEntries) {
    RequireWithin(Exceeds(inertia, entry, kMaxDescriptionInertia), link, "inertia");
  }
  // The magnitude checks come first, so an entry out of range is reported before the matrix is
  // judged as a whole.
  RequireWithin(IsUnphysical(inertia), link, "inertia");
}

void RequireValuesWithin(const XMLElement& robot) {
  for (const XMLElement* link = robot.FirstChildElement("link"); link != nullptr;
       link = link->NextSiblingElement("link")) {
    RequireLinkValuesWithin(*link);
  }
  for (const XMLElement* joint = robot.FirstChildElement("joint"); joint != nullptr;
       joint = joint->NextSiblingElement("joint")) {
    // For joints, only the origin position is checked here.
    RequireWithin(Exceeds(joint->FirstChildElement("origin"), "xyz", kMaxDescriptionLength), *joint, "origin");
  }
}

}  // namespace

rbd::parsers::ParserResult ReadBuildableDescription(const std::string& urdf, std::uint32_t dof) {
  // The bare scope tag, passed to the parser and the link check so that their errors carry it.
  const std::string tag = Tagged(kScope, "");
  tinyxml2::XMLDocument document;
  // robotElement fills `document`, which must outlive `robot` because the element lives in it.
  const XMLElement& robot = rbd::parsers::robotElement(document, urdf, tag);
  base::RequireFewLinks(base::LinkCount(robot), dof, tag);
  RequireDof(robot, dof);
  RequireValuesWithin(robot);
  // Reached only when every check above has passed.
  return rbd::parsers::from_urdf(robot);
}

}  // namespace zantic::uvo_impl
