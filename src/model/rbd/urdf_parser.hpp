#pragma once

#include <string>
#include <string_view>

#include "model/rbd/multi_body.hpp"
#include "model/rbd/multi_body_config.hpp"
#include "model/rbd/multi_body_graph.hpp"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

namespace zantic::uvo_impl::rbd::parsers {

/// What a robot description yields: the graph of its links and joints, the
/// multibody made from it and a configuration of that multibody.
struct ParserResult {
  /// Links as bodies (inertia in the link frame, zero for links without
  /// inertial), joints in their links' order: depth-first from the root link,
  /// children in the document order of their joints; body 0 is the root link,
  /// fixed to the world.
  MultiBody mb;
  /// Zero positions and velocities, kinematics evaluated, gravity zero.
  MultiBodyConfig mbc;
  /// The graph `mb` was made from, to attach further bodies.
  MultiBodyGraph mbg;
  /// The robot's name attribute.
  std::string name;
};

/// Reads a URDF robot description: its <link> and <joint> elements (visual,
/// collision, limits and everything else are ignored). Joint types revolute and
/// continuous become Joint::Revolute, prismatic Joint::Prismatic, fixed
/// Joint::Fixed; axes are normalised; inertials are moved to the link frame,
/// each inertia made positive semi-definite first (semiDefiniteInertia).
/// The root is the one link that is no joint's child. Numbers are read the
/// same in every locale.
/// Throws std::runtime_error, naming the fault, for text that is no XML, is
/// over a bound of robotElement or has no <robot>, a nameless, repeated or
/// unknown link or joint, another joint type, a malformed origin, axis or
/// inertial, an axis whose length is zero or beyond the range of a double, no
/// root or several roots, a link with two parents, or joints that form a cycle.
ParserResult from_urdf(const std::string& content);

/// Parses `content` into `document` through the one reader of a robot's
/// description (base::RequireRobotElement, which also bounds the text before
/// it is parsed) and returns its element <robot>, for a caller that reads the
/// description before from_urdf builds it.
/// Throws from_urdf's std::runtime_error for text that is no XML or has no
/// <robot>, and std::runtime_error beginning with `boundsTag` (a tag with its
/// trailing blank) for text over one of that reader's bounds.
const tinyxml2::XMLElement& robotElement(tinyxml2::XMLDocument& document, std::string_view content,
                                         const std::string& boundsTag);

/// from_urdf of the element <robot> of a parsed description.
ParserResult from_urdf(const tinyxml2::XMLElement& robot);

}  // namespace zantic::uvo_impl::rbd::parsers
