/*
 * Propagates poses, motions and world inertias, then velocities, outward in body order; each body
 * reads its predecessor's result, which is already computed.
 */
#include "model/rbd/kinematics.hpp"

namespace zantic::uvo_impl::rbd {

void forwardKinematics(const MultiBody& mb, MultiBodyConfig& mbc) {
  for (int i = 0; i < mb.nrBodies(); ++i) {
    const Joint& joint = mb.joint(i);
    // The fixed transform applies first, then the joint's motion: predecessor frame to joint frame
    // to successor frame.
    const PTransform parentToSon = joint.pose(mbc.q[i]) * mb.transform(i);
    const int predecessor = mb.predecessor(i);
    mbc.bodyPosW[i] = predecessor < 0 ? parentToSon : parentToSon * mbc.bodyPosW[predecessor];
    mbc.motionSubspaceW[i] = joint.motionSubspaceW(mbc.bodyPosW[i]);
    mbc.bodyInertiaW[i] = inertiaInWorld(mb.body(i).inertia(), mbc.bodyPosW[i]);
  }
}

void forwardVelocity(const MultiBody& mb, MultiBodyConfig& mbc) {
  for (int i = 0; i < mb.nrBodies(); ++i) {
    const int predecessor = mb.predecessor(i);
    const MotionVec base = predecessor < 0 ? MotionVec{} : mbc.bodyVelW[predecessor];
    mbc.bodyVelW[i] =
        mb.joint(i).dof() == 0 ? base : base + mbc.motionSubspaceW[i] * mbc.alpha[i][0];
  }
}

}  // namespace zantic::uvo_impl::rbd
