#pragma once

#include <cstdint>
#include <string>

#include "model/rbd/urdf_parser.hpp"

namespace zantic::uvo_impl {

// Magnitudes that no arm's description reaches, so that a model built within
// them stays finite in every posture: each coordinate of an origin (a joint's
// or an inertial's "xyz") at most 1000 m, each mass at most 100,000 kg, each
// of the six inertia entries at most 1e8 kg·m². With at most 62 links, link
// positions stay below 1e5 m and mass-matrix entries below 1e18, far from the
// range of a double.
inline constexpr double kMaxDescriptionLength = 1e3;
inline constexpr double kMaxDescriptionMass = 1e5;
inline constexpr double kMaxDescriptionInertia = 1e8;

// Reads the robot description `urdf` of a robot of `dof` joints, parsing it
// once, and checks it before anything of it is built, in this order:
// - the one reader of a robot's description (rbd::parsers::robotElement over
//   base::RequireRobotElement): its bounds, checked before the XML reader sees
//   the text ("[zantic::uvo::Model] The URDF obtained from server has an
//   element with more than [64] attributes", "... has a character reference
//   of more than [32] bytes"), then the description reader's refusal of a
//   text that is no XML or has no <robot>;
// - base::RequireFewLinks for the <link> elements;
// - the moving joints (types revolute, continuous and prismatic) must number
//   `dof`: std::logic_error "[zantic::uvo::Model] Incorrect robot degrees of
//   freedom parsed from URDF: [<count>], expecting [<dof>]";
// - every origin, mass and inertia within the bounds above, and every inertia
//   one that IsPhysicalInertia accepts: std::runtime_error
//   "[zantic::uvo::Model] Robot model data from server is out of range:
//   [<joint or link name> <origin|inertial origin|mass|inertia>]", the name's
//   control characters escaped.
// The other checks' exceptions carry the tag "[zantic::uvo::Model]" too.
// Values that are no numbers pass the checks: the description reader, which
// then builds the description (rbd::parsers::from_urdf), refuses them.
rbd::parsers::ParserResult ReadBuildableDescription(const std::string& urdf, std::uint32_t dof);

}  // namespace zantic::uvo_impl
