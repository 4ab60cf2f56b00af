/*
 * Checks the library's dynamics and kinematics on the two-link planar fixture against hand-derived
 * closed forms. For ten random states it builds the expected mass matrix, gravity torques,
 * Coriolis torques and matrix, tip Jacobian and tip position from the constants below. It then
 * compares each with the support helpers' results to near machine precision, so these constants
 * must match the fixture's values exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "rbd_test_support.hpp"

namespace zantic::uvo_impl::rbd::testing {
namespace {

// The planar fixture's parameters: link lengths, centre-of-mass distances,
// masses and moments about z at the centre of mass; gravity along −y.
constexpr double kL1 = 0.5, kL2 = 0.4, kC1 = 0.2, kC2 = 0.15;
constexpr double kM1 = 2.0, kM2 = 1.2, kI1 = 0.05, kI2 = 0.02, kG = 9.81;

TEST(PlanarTwoLink, MatchesTheTextbookClosedForms) {
  Subject subject = makeSubject("planar_2link");
  ASSERT_EQ(subject.mb.nrDof(), 2);
  std::mt19937 random(31);
  for (int state = 0; state < 10; ++state) {
    // Angles within ±3 rad cover most of a turn, so the sines and cosines take both signs.
    const Eigen::VectorXd q = randomVector(random, 2, 3.0);
    const Eigen::VectorXd qd = randomVector(random, 2, 2.0);
    setState(subject, q, qd);
    const double c1 = std::cos(q(0)), s1 = std::sin(q(0));
    const double c12 = std::cos(q(0) + q(1)), s12 = std::sin(q(0) + q(1));
    const double c2 = std::cos(q(1));
    // h is the shared factor of every velocity term: the Coriolis torques are h·(q̇2² + 2q̇1q̇2)
    // and −h·q̇1².
    const double h = -kM2 * kL1 * kC2 * std::sin(q(1));

    Eigen::Matrix2d mass;
    mass(0, 0) = kM1 * kC1 * kC1 + kI1 + kM2 * (kL1 * kL1 + kC2 * kC2 + 2 * kL1 * kC2 * c2) + kI2;
    mass(0, 1) = mass(1, 0) = kM2 * (kC2 * kC2 + kL1 * kC2 * c2) + kI2;
    mass(1, 1) = kM2 * kC2 * kC2 + kI2;
    // Joint 1 carries both links' weight, with lever arms kC1·c1, kL1·c1 and kC2·c12; joint 2
    // carries only link 2's weight.
    const Eigen::Vector2d gravity((kM1 * kC1 + kM2 * kL1) * kG * c1 + kM2 * kC2 * kG * c12,
                                  kM2 * kC2 * kG * c12);
    const Eigen::Vector2d coriolis(h * qd(1) * qd(1) + 2 * h * qd(0) * qd(1), -h * qd(0) * qd(0));
    Eigen::Matrix2d coriolisMatrixExpected;
    // The rows are filled row-major, so C·q̇ gives row 0 as h·q̇2·q̇1 + h·(q̇1+q̇2)·q̇2 = h·q̇2² +
    // 2h·q̇1·q̇2, which matches `coriolis`.
    coriolisMatrixExpected << h * qd(1), h * (qd(0) + qd(1)), -h * qd(0), 0.0;

    const int tip = subject.mb.bodyIndexByName("tip");
    // Rows 0–2 are the tip origin's linear velocity and rows 3–5 its angular velocity; planar
    // motion leaves the z and x, y angular rows zero, and both joints turn about z.
    Eigen::MatrixXd tipJacobian = Eigen::MatrixXd::Zero(6, 2);
    tipJacobian.row(0) << -kL1 * s1 - kL2 * s12, -kL2 * s12;
    tipJacobian.row(1) << kL1 * c1 + kL2 * c12, kL2 * c12;
    tipJacobian.row(5) << 1.0, 1.0;

    EXPECT_LT((massMatrix(subject) - mass).norm(), 1e-14);
    EXPECT_LT((gravityTorques(subject) - gravity).norm(), 1e-13);
    EXPECT_LT((coriolisTorques(subject) - coriolis).norm(), 1e-14);
    EXPECT_LT((coriolisMatrix(subject) - coriolisMatrixExpected).norm(), 1e-14);
    EXPECT_LT((jacobianOf(subject, tip) - tipJacobian).norm(), 1e-14);
    EXPECT_LT(
        (origin(subject, tip) - Eigen::Vector3d(kL1 * c1 + kL2 * c12, kL1 * s1 + kL2 * s12, 0))
            .norm(),
        1e-15);
  }
}

}  // namespace
}  // namespace zantic::uvo_impl::rbd::testing
