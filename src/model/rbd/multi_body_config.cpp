/*
 * Sizes and resets a configuration for one multibody; zero() can be called again to reset it
 * without changing gravity.
 */
#include "model/rbd/multi_body_config.hpp"

namespace zantic::uvo_impl::rbd {

MultiBodyConfig::MultiBodyConfig(const MultiBody& mb) { zero(mb); }

void MultiBodyConfig::zero(const MultiBody& mb) {
  const auto bodies = static_cast<std::size_t>(mb.nrBodies());
  q.resize(bodies);
  alpha.resize(bodies);
  for (std::size_t i = 0; i < bodies; ++i) {
    const auto dof = static_cast<std::size_t>(mb.joint(static_cast<int>(i)).dof());
    // Each inner vector holds the joint's dof() values, and is empty for a fixed joint.
    q[i].assign(dof, 0.0);
    alpha[i].assign(dof, 0.0);
  }
  bodyPosW.assign(bodies, PTransform::Identity());
  motionSubspaceW.assign(bodies, MotionVec{});
  bodyInertiaW.assign(bodies, RBInertia{});
  bodyVelW.assign(bodies, MotionVec{});
}

}  // namespace zantic::uvo_impl::rbd
