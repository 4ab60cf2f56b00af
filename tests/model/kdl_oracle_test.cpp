/*
 * Compares the rigid-body code under test with KDL on two URDF descriptions. For each one, the
 * same text is parsed into the subject and into a KDL chain that ends at the named tip. At 20
 * random joint states, the two must then agree on the tip pose and Jacobian, the mass matrix, the
 * gravity and Coriolis torques, and the inverse-dynamics torques. Each Oracle gives one instance
 * of the test, named after its `name` field.
 */
#include <gtest/gtest.h>

#include <kdl/chaindynparam.hpp>
#include <kdl/chainfksolverpos_recursive.hpp>
#include <kdl/chainidsolver_recursive_newton_euler.hpp>
#include <kdl/chainjnttojacsolver.hpp>
#include <ostream>
#include <random>
#include <string>

#include "kdl_chain.hpp"
#include "rbd_test_support.hpp"

namespace zantic::uvo_impl::rbd::testing {
namespace {

// Absolute bound on every element of every compared quantity. The summed inverse-dynamics torques
// below allow 1e-11 instead, since they add three computed terms.
constexpr double kTolerance = 1e-12;

// Largest absolute element-wise difference. Both arguments must have the same shape.
double largestDifference(const Eigen::MatrixXd& a, const Eigen::MatrixXd& b) {
  return (a - b).cwiseAbs().maxCoeff();
}

struct Oracle {
  const char* name;
  std::string (*urdf)();
  const char* tip;
};

// Lets gtest print a parameter by its name instead of its raw bytes.
void PrintTo(const Oracle& oracle, std::ostream* out) { *out << oracle.name; }

std::string rotatedInertia() { return fixtureUrdf("rotated_inertia.urdf"); }

class AgainstKdl : public ::testing::TestWithParam<Oracle> {};

TEST_P(AgainstKdl, PoseJacobianMassGravityAndCoriolisAgree) {
  const std::string urdf = GetParam().urdf();
  Subject subject = parse(urdf, {0.0, 0.0, 9.81});
  const KDL::Chain chain = zantic::model_testing::kdlChainFromUrdf(urdf, GetParam().tip);
  const int dof = subject.mb.nrDof();
  // KDL counts only non-fixed joints, so this checks that both models skip fixed joints alike;
  // every array size below is taken from `dof`.
  ASSERT_EQ(static_cast<int>(chain.getNrOfJoints()), dof);
  const int tip = subject.mb.bodyIndexByName(GetParam().tip);

  KDL::ChainFkSolverPos_recursive pose(chain);
  KDL::ChainJntToJacSolver jacobian(chain);
  KDL::ChainDynParam dynamics(chain, KDL::Vector(0.0, 0.0, -9.81));
  KDL::ChainIdSolver_RNE inverse(chain, KDL::Vector(0.0, 0.0, -9.81));
  KDL::JntArray q(dof), qd(dof), qdd(dof), gravity(dof), coriolis(dof), torques(dof);
  KDL::JntSpaceInertiaMatrix mass(dof);
  KDL::Jacobian kdlJacobian(dof);
  KDL::Frame frame;
  // One zero wrench per segment, fixed segments included, since KDL's inverse dynamics expects an
  // entry for each segment.
  KDL::Wrenches noWrenches(chain.getNrOfSegments(), KDL::Wrench::Zero());

  // A fixed seed makes every run check the same 20 states.
  std::mt19937 random(41);
  for (int state = 0; state < 20; ++state) {
    // Copied, not moved: KDL's arrays keep the buffers its own library allocated.
    const Eigen::VectorXd positions = randomVector(random, dof, 3.0);
    const Eigen::VectorXd velocities = randomVector(random, dof, 2.0);
    const Eigen::VectorXd accelerations = randomVector(random, dof, 4.0);
    q.data = positions;
    qd.data = velocities;
    qdd.data = accelerations;
    setState(subject, q.data, qd.data);
    ASSERT_GE(pose.JntToCart(q, frame), 0);
    ASSERT_GE(jacobian.JntToJac(q, kdlJacobian), 0);
    ASSERT_GE(dynamics.JntToMass(q, mass), 0);
    ASSERT_GE(dynamics.JntToGravity(q, gravity), 0);
    ASSERT_GE(dynamics.JntToCoriolis(q, qd, coriolis), 0);
    ASSERT_GE(inverse.CartToJnt(q, qd, qdd, noWrenches, torques), 0);

    // KDL keeps a rotation's nine entries row-major in `data`, so a row-major map reads them as an
    // Eigen matrix without a copy.
    const Eigen::Matrix3d rotation =
        Eigen::Map<const Eigen::Matrix<double, 3, 3, Eigen::RowMajor>>(frame.M.data);
    EXPECT_LT(largestDifference(orientation(subject, tip), rotation), kTolerance);
    EXPECT_LT(
        largestDifference(origin(subject, tip), Eigen::Map<const Eigen::Vector3d>(frame.p.data)),
        kTolerance);
    EXPECT_LT(largestDifference(jacobianOf(subject, tip), kdlJacobian.data), kTolerance);
    EXPECT_LT(largestDifference(massMatrix(subject), mass.data), kTolerance);
    EXPECT_LT(largestDifference(gravityTorques(subject), gravity.data), kTolerance);
    EXPECT_LT(largestDifference(coriolisTorques(subject), coriolis.data), kTolerance);
    // Rebuilds the inverse dynamics, tau = M·qdd + c + g, from the subject's own terms and
    // compares it with KDL's recursive Newton-Euler torques.
    const Eigen::VectorXd ours =
        massMatrix(subject) * qdd.data + coriolisTorques(subject) + gravityTorques(subject);
    EXPECT_LT(largestDifference(ours, torques.data), 1e-11);
  }
}

// The instance names come from the lambda below, e.g. generic_arm7 and rotated_inertia.
INSTANTIATE_TEST_SUITE_P(Descriptions, AgainstKdl,
                         ::testing::Values(Oracle{"generic_arm7", arm7Urdf, "flange"},
                                           Oracle{"rotated_inertia", rotatedInertia, "tip"}),
                         [](const ::testing::TestParamInfo<Oracle>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace zantic::uvo_impl::rbd::testing
