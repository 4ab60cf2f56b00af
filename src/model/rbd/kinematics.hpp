#pragma once

#include "model/rbd/multi_body.hpp"
#include "model/rbd/multi_body_config.hpp"

namespace zantic::uvo_impl::rbd {

/// From the positions `mbc.q`: fills bodyPosW, motionSubspaceW and
/// bodyInertiaW. `mbc` must be sized for `mb`.
void forwardKinematics(const MultiBody& mb, MultiBodyConfig& mbc);

/// From the velocities `mbc.alpha` and the results of forwardKinematics:
/// fills bodyVelW.
void forwardVelocity(const MultiBody& mb, MultiBodyConfig& mbc);

}  // namespace zantic::uvo_impl::rbd
