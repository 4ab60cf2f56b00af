/*
 * Checks the graph that joins parsed bodies and joints into a multibody. A tool body linked after
 * the arm's description keeps the degree count and sits at kTcp from the flange. Unknown names
 * raise out_of_range, repeated names or reused bodies and joints runtime_error, and malformed
 * MultiBody inputs invalid_argument. The support library's parse, armWithTool and setState build
 * the subjects.
 */
#include "model/rbd/multi_body_graph.hpp"

#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <stdexcept>

#include "model/rbd/kinematics.hpp"
#include "model/rbd/urdf_parser.hpp"
#include "rbd_test_support.hpp"

namespace zantic::uvo_impl::rbd {
namespace {

using testing::arm7Urdf;

// A turn about a skewed axis plus an offset, so any slip in composing the tool's transform shows
// in both rotation and translation.
const PTransform kTcp(Eigen::AngleAxisd(0.8, Eigen::Vector3d(0.2, 1.0, -0.4).normalized())
                          .toRotationMatrix()
                          .transpose(),
                      Eigen::Vector3d(0.01, 0.02, 0.12));

TEST(MultiBodyGraph, AttachesAToolBodyAfterTheDescriptionsLinks) {
  const testing::Subject plain = testing::parse(arm7Urdf());
  testing::Subject tooled = testing::armWithTool(kTcp);
  ASSERT_EQ(tooled.mb.nrBodies(), plain.mb.nrBodies() + 1);
  EXPECT_EQ(tooled.mb.body(tooled.mb.nrBodies() - 1).name(), "tool");
  EXPECT_EQ(tooled.mb.joint(tooled.mb.nrBodies() - 1).name(), "tool_joint");
  EXPECT_EQ(tooled.mb.nrDof(), plain.mb.nrDof());
  EXPECT_EQ(tooled.mb.body(0).name(), "link0");

  const Eigen::VectorXd q = (Eigen::VectorXd(7) << 0.3, -0.7, 1.1, 0.4, -1.6, 0.9, 2.0).finished();
  // Positions with zero rates; this fills the world poses read below.
  testing::setState(tooled, q, Eigen::VectorXd::Zero(7));
  const int flange = tooled.mb.bodyIndexByName("flange");
  const int tool = tooled.mb.bodyIndexByName("tool");
  // The child's offset multiplies the parent's world pose from the left, so kTcp comes first.
  const PTransform expected = kTcp * tooled.mbc.bodyPosW[flange];
  EXPECT_TRUE(tooled.mbc.bodyPosW[tool].rotation().isApprox(expected.rotation(), 1e-15));
  EXPECT_TRUE(tooled.mbc.bodyPosW[tool].translation().isApprox(expected.translation(), 1e-15));
}

TEST(MultiBodyGraph, RefusesUnknownNamesWithOutOfRange) {
  parsers::ParserResult result = parsers::from_urdf(arm7Urdf());
  result.mbg.addBody(Body(RBInertia(), "tool"));
  result.mbg.addJoint(Joint(Joint::Fixed, Eigen::Vector3d::Zero(), "tool_joint"));
  // Unknown parent body or joint names, and an unknown root, each give out_of_range.
  EXPECT_THROW(result.mbg.linkBodies("no_flange", kTcp, "tool", "tool_joint"), std::out_of_range);
  EXPECT_THROW(result.mbg.linkBodies("flange", kTcp, "tool", "no_joint"), std::out_of_range);
  EXPECT_THROW(result.mbg.makeMultiBody("no_root"), std::out_of_range);
}

TEST(MultiBodyGraph, RefusesRepeatedNamesAndSecondUses) {
  parsers::ParserResult result = parsers::from_urdf(arm7Urdf());
  // Names already parsed are refused, as is linking flange and joint3, which the arm already uses.
  EXPECT_THROW(result.mbg.addBody(Body(RBInertia(), "flange")), std::runtime_error);
  EXPECT_THROW(result.mbg.addJoint(Joint(Joint::Fixed, Eigen::Vector3d::Zero(), "joint3")),
               std::runtime_error);
  EXPECT_THROW(result.mbg.linkBodies("link0", kTcp, "flange", "joint3"), std::runtime_error);
  result.mbg.addBody(Body(RBInertia(), "tool"));
  result.mbg.addJoint(Joint(Joint::Fixed, Eigen::Vector3d::Zero(), "tool_joint"));
  EXPECT_THROW(result.mbg.linkBodies("link3", kTcp, "flange", "tool_joint"), std::runtime_error);
  // With tool and tool_joint added but not linked, neither root tried here builds.
  EXPECT_THROW(result.mbg.makeMultiBody("link3"), std::runtime_error);
  EXPECT_THROW(result.mbg.makeMultiBody("link0"), std::runtime_error);
}

TEST(MultiBody, RefusesAnOrderAlgorithmsCannotWalk) {
  const Body body(RBInertia(), "b");
  const Joint fixed(Joint::Fixed, Eigen::Vector3d::Zero(), "j");
  const Joint revolute(Joint::Revolute, Eigen::Vector3d::UnitZ(), "r");
  const PTransform identity;
  // Refused in turn: no bodies, a revolute root joint, a body that is its own parent, two bodies
  // of one name, more joints than bodies, and a zero-length axis.
  EXPECT_THROW(MultiBody({}, {}, {}, {}), std::invalid_argument);
  EXPECT_THROW(MultiBody({body}, {revolute}, {-1}, {identity}), std::invalid_argument);
  EXPECT_THROW(
      MultiBody({body, Body(RBInertia(), "c")}, {fixed, revolute}, {-1, 1}, {identity, identity}),
      std::invalid_argument);
  EXPECT_THROW(MultiBody({body, body}, {fixed, revolute}, {-1, 0}, {identity, identity}),
               std::invalid_argument);
  EXPECT_THROW(MultiBody({body}, {fixed, revolute}, {-1}, {identity}), std::invalid_argument);
  EXPECT_THROW(Joint(Joint::Revolute, Eigen::Vector3d::Zero(), "zero"), std::invalid_argument);
}

}  // namespace
}  // namespace zantic::uvo_impl::rbd
