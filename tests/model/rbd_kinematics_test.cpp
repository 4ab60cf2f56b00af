/*
 * Checks the Jacobian helpers against finite differences of forward kinematics for every parsed
 * description. Each test builds its own subject, sets random states with setState and compares
 * jacobianOf and jacobianDotOf with numeric derivatives or with the body velocities stored in the
 * configuration. Rows 0–2 of each Jacobian hold a point's linear velocity and rows 3–5 the angular
 * velocity, both in world axes.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "rbd_test_support.hpp"

namespace zantic::uvo_impl::rbd::testing {
namespace {

constexpr double kStep = 1e-6;

// Averages both off-diagonal entries, so a numeric matrix that is only nearly skew still yields ω;
// for ω = (1, 2, 3), skew(2,1) = 1 and skew(1,2) = −1 give 0.5·(1+1) = 1.
Eigen::Vector3d vee(const Eigen::Matrix3d& skew) {
  return 0.5 *
         Eigen::Vector3d(skew(2, 1) - skew(1, 2), skew(0, 2) - skew(2, 0), skew(1, 0) - skew(0, 1));
}

class Kinematics : public ::testing::TestWithParam<std::string> {
 protected:
  Subject make() const { return makeSubject(GetParam()); }
};

TEST_P(Kinematics, JacobianIsTheDerivativeOfEveryLinkPose) {
  Subject subject = make();
  const int dof = subject.mb.nrDof();
  std::mt19937 random(11);
  for (int state = 0; state < 3; ++state) {
    const Eigen::VectorXd q = randomVector(random, dof, 3.0);
    const Eigen::VectorXd zero = Eigen::VectorXd::Zero(dof);
    for (int body = 0; body < subject.mb.nrBodies(); ++body) {
      SCOPED_TRACE(subject.mb.body(body).name());
      // Only positions matter for the Jacobian, so velocities are zero.
      setState(subject, q, zero);
      const Eigen::MatrixXd jacobian = jacobianOf(subject, body);
      const Eigen::Matrix3d rotation = orientation(subject, body);
      Eigen::MatrixXd numeric(6, dof);
      for (int k = 0; k < dof; ++k) {
        const Eigen::VectorXd step = kStep * Eigen::VectorXd::Unit(dof, k);
        setState(subject, q + step, zero);
        const Eigen::Vector3d originPlus = origin(subject, body);
        const Eigen::Matrix3d rotationPlus = orientation(subject, body);
        setState(subject, q - step, zero);
        // dR/dq_k·Rᵀ is the skew matrix of the world angular velocity per unit q_k, so vee gives
        // column k's angular rows.
        numeric.col(k) << (originPlus - origin(subject, body)) / (2 * kStep),
            vee((rotationPlus - orientation(subject, body)) / (2 * kStep) * rotation.transpose());
      }
      EXPECT_LT((jacobian - numeric).norm(), 1e-8) << "analytic\n"
                                                   << jacobian << "\nnumeric\n"
                                                   << numeric;
    }
  }
}

TEST_P(Kinematics, JacobianDotIsTheDerivativeOfTheJacobianAlongTheVelocity) {
  Subject subject = make();
  const int dof = subject.mb.nrDof();
  std::mt19937 random(12);
  // A point off the body origin also exercises the Jacobian's lever-arm terms.
  const Eigen::Vector3d point(0.03, -0.05, 0.07);
  for (int state = 0; state < 3; ++state) {
    const Eigen::VectorXd q = randomVector(random, dof, 3.0);
    const Eigen::VectorXd alpha = randomVector(random, dof, 2.0);
    for (int body = 0; body < subject.mb.nrBodies(); ++body) {
      SCOPED_TRACE(subject.mb.body(body).name());
      setState(subject, q, alpha);
      const Eigen::MatrixXd jacobianDot = jacobianDotOf(subject, body, point);
      // Differencing J at q ± kStep·alpha gives dJ/dt at velocity alpha; alpha is set too, so both
      // sides see the same velocity.
      setState(subject, q + kStep * alpha, alpha);
      const Eigen::MatrixXd plus = jacobianOf(subject, body, point);
      setState(subject, q - kStep * alpha, alpha);
      const Eigen::MatrixXd numeric = (plus - jacobianOf(subject, body, point)) / (2 * kStep);
      EXPECT_LT((jacobianDot - numeric).norm(), 1e-7) << "analytic\n"
                                                      << jacobianDot << "\nnumeric\n"
                                                      << numeric;
    }
  }
}

TEST_P(Kinematics, BodyVelocityIsTheJacobianTimesTheJointVelocity) {
  Subject subject = make();
  const int dof = subject.mb.nrDof();
  std::mt19937 random(13);
  setState(subject, randomVector(random, dof, 3.0), randomVector(random, dof, 2.0));
  // Read back from the subject, so the values match what setState wrote, in degree-of-freedom
  // order.
  const Eigen::VectorXd alpha = velocities(subject);
  for (int body = 0; body < subject.mb.nrBodies(); ++body) {
    const MotionVec& velocity = subject.mbc.bodyVelW[body];
    // The test treats bodyVelW's linear part as the velocity of the body-fixed point at the world
    // origin, so adding ω × origin gives the velocity of the body origin.
    const Eigen::Vector3d originVelocity =
        velocity.linear + velocity.angular.cross(origin(subject, body));
    Eigen::VectorXd expected(6);
    expected << originVelocity, velocity.angular;
    EXPECT_LT((jacobianOf(subject, body) * alpha - expected).norm(), 1e-12);
  }
}

TEST_P(Kinematics, RootStaysAtTheWorldOriginWithAZeroJacobian) {
  Subject subject = make();
  const int dof = subject.mb.nrDof();
  std::mt19937 random(14);
  setState(subject, randomVector(random, dof, 3.0), randomVector(random, dof, 2.0));
  // Body 0 is the root; the exact checks require it to stay fixed for any state.
  EXPECT_TRUE(orientation(subject, 0).isIdentity(0.0));
  EXPECT_TRUE(origin(subject, 0).isZero(0.0));
  EXPECT_TRUE(jacobianOf(subject, 0).isZero(0.0));
  EXPECT_TRUE(jacobianDotOf(subject, 0).isZero(0.0));
}

INSTANTIATE_TEST_SUITE_P(EveryDescription, Kinematics, ::testing::ValuesIn(subjectNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

}  // namespace
}  // namespace zantic::uvo_impl::rbd::testing
