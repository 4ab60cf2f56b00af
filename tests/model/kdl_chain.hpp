#pragma once

#include <kdl/chain.hpp>
#include <string>

namespace zantic::model_testing {

/// The serial chain of a URDF description from its root link to the link
/// `tip`, with KDL's own rotations and inertia transforms; one segment per
/// joint, named after the joint's child link. Throws std::runtime_error for
/// a description it cannot follow.
KDL::Chain kdlChainFromUrdf(const std::string& urdf, const std::string& tip);

}  // namespace zantic::model_testing
