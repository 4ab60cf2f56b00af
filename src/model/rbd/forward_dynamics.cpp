/*
 * Computes the mass matrix by composite rigid bodies, and the bias and gravity torques by one
 * outward and one inward Newton–Euler pass, all in world coordinates about the world origin. Every
 * pass relies on each predecessor having a lower index than its successors.
 */
#include "model/rbd/forward_dynamics.hpp"

namespace zantic::uvo_impl::rbd {

ForwardDynamics::ForwardDynamics(const MultiBody& mb)
    : H_(Eigen::MatrixXd::Zero(mb.nrDof(), mb.nrDof())),
      C_(Eigen::VectorXd::Zero(mb.nrDof())),
      G_(Eigen::VectorXd::Zero(mb.nrDof())),
      compositeInertia_(static_cast<std::size_t>(mb.nrBodies())),
      acceleration_(static_cast<std::size_t>(mb.nrBodies())),
      force_(static_cast<std::size_t>(mb.nrBodies())) {}

void ForwardDynamics::computeH(const MultiBody& mb, const MultiBodyConfig& mbc) {
  const int bodies = mb.nrBodies();
  for (int i = 0; i < bodies; ++i) {
    compositeInertia_[i] = mbc.bodyInertiaW[i];
  }
  // Reverse order adds each subtree's total inertia into its parent once that subtree is complete.
  for (int i = bodies - 1; i > 0; --i) {
    compositeInertia_[mb.predecessor(i)] += compositeInertia_[i];
  }
  H_.setZero();
  for (int i = 0; i < bodies; ++i) {
    if (mb.joint(i).dof() == 0) {
      continue;
    }
    const MotionVec& motion = mbc.motionSubspaceW[i];
    const ForceVec force = compositeInertia_[i] * motion;
    const int dof = mb.jointPosInDof(i);
    H_(dof, dof) = motion.dot(force);
    // The ancestors' motions against this body's composite force give the off-diagonal entries,
    // which are written symmetrically.
    for (int j = mb.predecessor(i); j >= 0; j = mb.predecessor(j)) {
      if (mb.joint(j).dof() > 0) {
        const int other = mb.jointPosInDof(j);
        H_(other, dof) = H_(dof, other) = mbc.motionSubspaceW[j].dot(force);
      }
    }
  }
}

void ForwardDynamics::computeC(const MultiBody& mb, const MultiBodyConfig& mbc) {
  computeBias(mb, mbc, true, C_);
}

void ForwardDynamics::computeG(const MultiBody& mb, const MultiBodyConfig& mbc) {
  computeBias(mb, mbc, false, G_);
}

void ForwardDynamics::computeBias(const MultiBody& mb, const MultiBodyConfig& mbc,
                                  bool withVelocity, Eigen::VectorXd& torques) {
  // Giving the base the acceleration held in gravity makes every body force include the body's
  // weight, so no separate gravity term is needed.
  const MotionVec baseAcceleration{Eigen::Vector3d::Zero(), mbc.gravity};
  const int bodies = mb.nrBodies();
  for (int i = 0; i < bodies; ++i) {
    const int predecessor = mb.predecessor(i);
    const MotionVec& inherited = predecessor < 0 ? baseAcceleration : acceleration_[predecessor];
    const RBInertia& inertia = mbc.bodyInertiaW[i];
    if (!withVelocity) {
      acceleration_[i] = inherited;
      force_[i] = inertia * inherited;
      continue;
    }
    const MotionVec& velocity = mbc.bodyVelW[i];
    // With zero joint accelerations, a body's acceleration is its parent's plus the rate of change
    // of its own joint motion, v × S q̇.
    acceleration_[i] = mb.joint(i).dof() == 0
                           ? inherited
                           : inherited + velocity.cross(mbc.motionSubspaceW[i] * mbc.alpha[i][0]);
    force_[i] = inertia * acceleration_[i] + velocity.crossDual(inertia * velocity);
  }
  // Children come after parents, so when body i is projected, its force already holds its whole
  // subtree's.
  for (int i = bodies - 1; i >= 0; --i) {
    if (mb.joint(i).dof() > 0) {
      torques(mb.jointPosInDof(i)) = mbc.motionSubspaceW[i].dot(force_[i]);
    }
    if (mb.predecessor(i) >= 0) {
      force_[mb.predecessor(i)] += force_[i];
    }
  }
}

}  // namespace zantic::uvo_impl::rbd
