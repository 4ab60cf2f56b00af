/*
 * Checks, for every parsed description, that the mass matrix, gravity torques, Coriolis torques
 * and Coriolis matrix agree with first principles. These are symmetry and positive definiteness, a
 * sum over centre-of-mass Jacobians, the gradient of potential energy, Lagrange's kinetic-energy
 * derivatives, passivity and a Newton–Euler sum of body wrenches. The fixture keeps the current
 * state in q_ and alpha_. Helpers that evaluate elsewhere set a shifted state, read, then restore
 * the current one, so tests can call them between queries on subject_. Derivatives use central
 * differences, hence tolerances near 1e-7.
 */
#include <gtest/gtest.h>

#include <Eigen/Cholesky>
#include <random>
#include <string>

#include "rbd_test_support.hpp"

namespace zantic::uvo_impl::rbd::testing {
namespace {

// Central-difference step: truncation error scales with kStep² and rounding error with about
// 1e-16/kStep, so both stay well under the 1e-7 tolerances.
constexpr double kStep = 1e-6;

class Dynamics : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    // Each test gets a freshly parsed subject named by the suite parameter.
    subject_ = makeSubject(GetParam());
    dof_ = subject_.mb.nrDof();
  }

  // Random positions and velocities, set into the subject.
  void randomState(std::mt19937& random) {
    q_ = randomVector(random, dof_, 3.0);
    alpha_ = randomVector(random, dof_, 2.0);
    setState(subject_, q_, alpha_);
  }

  // Restoring q_ afterwards keeps subject_ at the current state; without it, later queries would
  // read the shifted configuration.
  Eigen::MatrixXd massMatrixAt(const Eigen::VectorXd& q) {
    setState(subject_, q, alpha_);
    const Eigen::MatrixXd mass = massMatrix(subject_);
    setState(subject_, q_, alpha_);
    return mass;
  }

  // Ṁ along the current velocity, by central differences.
  Eigen::MatrixXd massMatrixDot() {
    // Stepping q along alpha by ±kStep turns the difference quotient into dM/dt at q̇ = alpha.
    return (massMatrixAt(q_ + kStep * alpha_) - massMatrixAt(q_ - kStep * alpha_)) / (2 * kStep);
  }

  // Gravity is dotted with the world centre of mass without a minus sign, so with gravity {0, 0,
  // 9.81} a body contributes m·9.81·z.
  double potentialEnergyAt(const Eigen::VectorXd& q) {
    setState(subject_, q, alpha_);
    double energy = 0.0;
    for (int body = 0; body < subject_.mb.nrBodies(); ++body) {
      // The body frame's centre of mass is rotated into world axes and offset by the body origin.
      const Eigen::Vector3d com =
          origin(subject_, body) + orientation(subject_, body) * centreOfMass(subject_, body);
      energy += subject_.mb.body(body).inertia().mass() * subject_.mbc.gravity.dot(com);
    }
    setState(subject_, q_, alpha_);
    return energy;
  }

  // Gradient of f over the positions at the current state, by central differences.
  template <typename Function>
  Eigen::VectorXd gradient(Function f) {
    Eigen::VectorXd result(dof_);
    for (int k = 0; k < dof_; ++k) {
      const Eigen::VectorXd step = kStep * Eigen::VectorXd::Unit(dof_, k);
      result(k) = (f(q_ + step) - f(q_ - step)) / (2 * kStep);
    }
    return result;
  }

  Subject subject_;
  int dof_ = 0;
  // The state last set by randomState, to which every helper returns subject_.
  Eigen::VectorXd q_;
  Eigen::VectorXd alpha_;
};

TEST_P(Dynamics, MassMatrixIsSymmetricPositiveDefinite) {
  std::mt19937 random(21);
  for (int state = 0; state < 5; ++state) {
    randomState(random);
    const Eigen::MatrixXd mass = massMatrix(subject_);
    // Exact equality: the computed matrix must be symmetric bit for bit, not merely within
    // rounding.
    EXPECT_EQ(mass, mass.transpose());
    // A Cholesky factorisation succeeds only for a positive definite matrix.
    EXPECT_EQ(Eigen::LLT<Eigen::MatrixXd>(mass).info(), Eigen::Success) << mass;
  }
}

TEST_P(Dynamics, MassMatrixSumsTheBodiesSeenThroughTheirCentreOfMassJacobians) {
  std::mt19937 random(22);
  for (int state = 0; state < 3; ++state) {
    randomState(random);
    Eigen::MatrixXd expected = Eigen::MatrixXd::Zero(dof_, dof_);
    for (int body = 0; body < subject_.mb.nrBodies(); ++body) {
      const Eigen::MatrixXd jacobian = jacobianOf(subject_, body, centreOfMass(subject_, body));
      const Eigen::MatrixXd linear = jacobian.topRows(3);
      const Eigen::MatrixXd angular = jacobian.bottomRows(3);
      expected += subject_.mb.body(body).inertia().mass() * linear.transpose() * linear +
                  angular.transpose() * comInertiaInWorld(subject_, body) * angular;
    }
    EXPECT_LT((massMatrix(subject_) - expected).norm(), 1e-12) << massMatrix(subject_) << "\n\n"
                                                               << expected;
  }
}

TEST_P(Dynamics, GravityTorquesAreTheGradientOfThePotentialEnergy) {
  std::mt19937 random(23);
  for (int state = 0; state < 3; ++state) {
    randomState(random);
    const Eigen::VectorXd gravity = gravityTorques(subject_);
    const Eigen::VectorXd expected =
        gradient([this](const Eigen::VectorXd& q) { return potentialEnergyAt(q); });
    EXPECT_LT((gravity - expected).norm(), 1e-7) << gravity.transpose() << "\n"
                                                 << expected.transpose();
  }
}

TEST_P(Dynamics, CoriolisTermsVanishAtRestAndGravityIgnoresVelocity) {
  std::mt19937 random(24);
  randomState(random);
  const Eigen::VectorXd gravityMoving = gravityTorques(subject_);
  // Zero velocity must make every velocity term exactly zero, and gravity must be bit for bit
  // unchanged by velocity.
  setState(subject_, q_, Eigen::VectorXd::Zero(dof_));
  EXPECT_TRUE(coriolisTorques(subject_).isZero(0.0));
  EXPECT_TRUE(coriolisMatrix(subject_).isZero(0.0));
  EXPECT_EQ(gravityTorques(subject_), gravityMoving);
}

TEST_P(Dynamics, CoriolisTorquesFollowFromTheMassMatrix) {
  std::mt19937 random(25);
  for (int state = 0; state < 3; ++state) {
    randomState(random);
    const Eigen::VectorXd coriolis = coriolisTorques(subject_);
    const Eigen::VectorXd energyGradient =
        gradient([this](const Eigen::VectorXd& q) { return alpha_.dot(massMatrixAt(q) * alpha_); });
    const Eigen::VectorXd expected = massMatrixDot() * alpha_ - 0.5 * energyGradient;
    EXPECT_LT((coriolis - expected).norm(), 1e-7) << coriolis.transpose() << "\n"
                                                  << expected.transpose();
  }
}

TEST_P(Dynamics, CoriolisMatrixFactorsTheTorquesAndKeepsPassivity) {
  std::mt19937 random(26);
  for (int state = 0; state < 3; ++state) {
    randomState(random);
    const Eigen::MatrixXd coriolis = coriolisMatrix(subject_);
    EXPECT_LT((coriolis * alpha_ - coriolisTorques(subject_)).norm(), 1e-12);
    // Ṁ − 2C must be skew-symmetric, so its sum with its transpose must vanish.
    const Eigen::MatrixXd passivity = massMatrixDot() - 2 * coriolis;
    EXPECT_LT((passivity + passivity.transpose()).norm(), 1e-7) << passivity;
  }
}

TEST_P(Dynamics, MassMatrixAndBiasGiveTheNewtonEulerTorques) {
  std::mt19937 random(27);
  for (int state = 0; state < 3; ++state) {
    randomState(random);
    const Eigen::VectorXd acceleration = randomVector(random, dof_, 4.0);
    Eigen::VectorXd newtonEuler = Eigen::VectorXd::Zero(dof_);
    for (int body = 0; body < subject_.mb.nrBodies(); ++body) {
      const Eigen::Vector3d com = centreOfMass(subject_, body);
      // Each body's wrench at its centre of mass, with linear acceleration J·q̈ + J̇·q̇, is mapped
      // back to joint torques by Jᵀ.
      const Eigen::MatrixXd jacobian = jacobianOf(subject_, body, com);
      const Eigen::VectorXd motion = jacobian * alpha_;
      const Eigen::VectorXd motionDot =
          jacobian * acceleration + jacobianDotOf(subject_, body, com) * alpha_;
      const Eigen::Matrix3d inertia = comInertiaInWorld(subject_, body);
      const Eigen::Vector3d omega = motion.tail<3>();
      Eigen::VectorXd wrench(6);
      // Adding the gravity vector to the acceleration uses the same sign as potentialEnergyAt, so
      // the sum includes the gravity torques.
      wrench << subject_.mb.body(body).inertia().mass() *
                    (motionDot.head<3>() + subject_.mbc.gravity),
          inertia * motionDot.tail<3>() + omega.cross(inertia * omega);
      newtonEuler += jacobian.transpose() * wrench;
    }
    const Eigen::VectorXd torques =
        massMatrix(subject_) * acceleration + coriolisTorques(subject_) + gravityTorques(subject_);
    EXPECT_LT((torques - newtonEuler).norm(), 1e-11) << torques.transpose() << "\n"
                                                     << newtonEuler.transpose();
  }
}

// The subject names become test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryDescription, Dynamics, ::testing::ValuesIn(subjectNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

}  // namespace
}  // namespace zantic::uvo_impl::rbd::testing
