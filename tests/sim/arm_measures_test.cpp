// The simulated robot's own answers about its arm: reachability of a pose
// and the configuration measures, computed from the description it serves.
#include "zantic/sim/arm_measures.hpp"

#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <cmath>
#include <string>
#include <vector>

#include "model/rbd/kinematics.hpp"
#include "model/rbd/urdf_parser.hpp"
#include "xml_attributes.hpp"
#include "zantic/sim/arm_chain.hpp"
#include "zantic/sim/arm_description.hpp"
#include "zantic/sim/arm_poses.hpp"
#include "zantic/sim/sim_options.hpp"

namespace zantic::sim {
namespace {

namespace rbd = uvo_impl::rbd;

// Builds a simulated robot state with completed default options and loads the arm description for
// its serial number into state_.descriptions, which the measures and FlangePose both read.
class ArmMeasures : public testing::Test {
 protected:
  ArmMeasures() : state_(CompleteOptions(SimOptions{}), SimState::Clock::now()) {
    LoadArmDescription(state_.options().data_dir, state_.options().serial_number, state_.descriptions);
  }

  // The flange pose (x, y, z, qw, qx, qy, qz) at joint positions `q`, by the
  // served description.
  std::array<double, 7> FlangePose(const std::vector<double>& q) const {
    // The expected pose is computed independently of the simulator by reparsing the served URDF
    // and running rbd forward kinematics. Find is dereferenced without a check, so the description
    // must already be loaded.
    const std::vector<std::uint8_t>& file = *state_.descriptions.Find(state_.options().serial_number + ".urdf");
    rbd::parsers::ParserResult arm = rbd::parsers::from_urdf(std::string(file.begin(), file.end()));
    // Input index 0 goes to multibody joint 1, through joint 7; the loop leaves index 0 of mbc.q
    // untouched.
    for (int joint = 1; joint <= 7; ++joint) {
      arm.mbc.q[joint][0] = q[joint - 1];
    }
    rbd::forwardKinematics(arm.mb, arm.mbc);
    const rbd::PTransform& pose = arm.mbc.bodyPosW[arm.mb.bodyIndexByName("flange")];
    // The orientation is taken from the transpose of the stored bodyPosW rotation before it
    // becomes a quaternion.
    const Eigen::Quaterniond orientation(Eigen::Matrix3d(pose.rotation().transpose()));
    return {pose.translation().x(), pose.translation().y(), pose.translation().z(), orientation.w(),
            orientation.x(),        orientation.y(),        orientation.z()};
  }

  SimState state_;
};

// The rotation of the pose values `pose` (x, y, z, qw, qx, qy, qz).
Eigen::Matrix3d RotationOf(const std::array<double, 7>& pose) {
  // Eigen's quaternion constructor takes w first, which matches the pose layout, where index 3 is
  // qw.
  return Eigen::Quaterniond(pose[3], pose[4], pose[5], pose[6]).toRotationMatrix();
}

TEST_F(ArmMeasures, ReportedPosesFollowTheJointsThroughTheServedDescription) {
  // qw = qx = sqrt(0.5) turns the probe's TCP a quarter turn about x relative to the flange.
  const float half = static_cast<float>(std::sqrt(0.5));
  const SimTool probe{"Probe", 0.8F, {}, {}, {0.0F, 0.03F, 0.12F, half, half, 0.0F, 0.0F}};
  state_.tools.Add(probe);
  const struct {
    std::int16_t mode;
    std::vector<double> q;
    const char* tool;
  } cases[] = {
      {modes::kIdle, {0, 0, 0, 0, 0, 0, 0}, ToolBox::kFlange},
      {modes::kRtJointPosition, {0.3, -0.5, 0.4, -1.4, 0.2, 1.1, -0.3}, ToolBox::kFlange},
      {modes::kRtJointImpedance, {-2.5, 2.0, -2.7, 2.5, -2.9, 4.0, 2.9}, ToolBox::kFlange},
      {modes::kNrtJointPosition, {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0}, "Probe"},
      {modes::kNrtPrimitiveExecution, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7}, "Probe"},
  };
  // Each case sets a mode, a tool and the joints. It then checks the reported flange against the
  // independent kinematics and the reported TCP against the flange composed with the tool.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    state_.SwitchMode(c.mode);
    state_.tools.Switch(c.tool);
    state_.joints.Place(c.q);
    const ArmPoses poses = PosesOf(state_);
    const std::array<double, 7> expected = FlangePose(c.q);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(poses.flange[i], expected[i], 1e-9) << i;
    }
    // Rotations are compared as matrices because q and -q give the same rotation; the next check
    // then pins the sign by requiring qw >= 0.
    EXPECT_LT((RotationOf(poses.flange) - RotationOf(expected)).cwiseAbs().maxCoeff(), 1e-9);
    EXPECT_GE(poses.flange[3], 0.0);
    // The expected TCP is the flange transform followed by the active tool's tcp_pose.
    const Eigen::Isometry3d tcp = TransformOf(poses.flange) * TransformOf(state_.tools.active().tcp_pose);
    EXPECT_LT((TransformOf(poses.tcp).matrix() - tcp.matrix()).cwiseAbs().maxCoeff(), 1e-12);
  }
}

// In the Cartesian mode the TCP pose is an input. Switching seeds it from the joints, and
// afterwards the flange is derived from the commanded TCP and the tool.
TEST_F(ArmMeasures, InTheCartesianModesTheTcpIsWhereItWasCommanded) {
  state_.joints.Place({0.3, -0.5, 0.4, -1.4, 0.2, 1.1, -0.3});
  const ArmPoses before = PosesOf(state_);
  state_.SwitchMode(modes::kRtCartesianMotionForce);
  EXPECT_EQ(state_.tcp_pose, ToFloats(before.tcp)) << "the commanded TCP starts where the joints put it";
  // qx = 1 is a half turn about x, so the tool's +0.2 m along z points down in the world. The
  // flange then sits at z = 0.3 + 0.2 = 0.5, with x unchanged at 0.4.
  state_.tcp_pose = {0.4F, 0.1F, 0.3F, 0.0F, 1.0F, 0.0F, 0.0F};
  state_.tools.Add(SimTool{"Long", 0.5F, {}, {}, {0.0F, 0.0F, 0.2F, 1.0F, 0.0F, 0.0F, 0.0F}});
  state_.tools.Switch("Long");
  const ArmPoses commanded = PosesOf(state_);
  EXPECT_EQ(ToFloats(commanded.tcp), state_.tcp_pose);
  // Turned half about x, the flange lies 0.2 m above the TCP.
  EXPECT_NEAR(commanded.flange[2], 0.5, 1e-7);
  EXPECT_NEAR(commanded.flange[0], 0.4, 1e-7);
}

TEST(SimArmChainTest, ReadsTheJointsOnThePathToTheTipAndRefusesWhatItCannotRead) {
  const auto arm = [](const std::string& joints) {
    return "<robot><link name='base'/><link name='a'/><link name='tip'/>" + joints + "</robot>";
  };
  // The axis 0 0 2 has length 2, and the checks below rely on it being normalised: a slide of 0.25
  // moves the tip 0.25 along z, not 0.5.
  const std::string slide =
      "<joint name='j1' type='prismatic'><parent link='base'/><child link='a'/><axis xyz='0 0 2'/></joint>";
  const std::string turn =
      "<joint name='j2' type='continuous'><parent link='a'/><child link='tip'/>"
      "<origin xyz='1 0 0' rpy='0 0 0'/></joint>";
  const std::optional<ArmChain> chain = ArmChain::FromUrdf(arm(slide + turn), "tip");
  ASSERT_TRUE(chain);
  EXPECT_EQ(chain->dof(), 2);
  // The slide runs along its normalised axis; the turn is about x (no <axis>).
  const Eigen::Isometry3d pose = chain->TipPose(Eigen::Vector2d(0.25, 0.5));
  EXPECT_TRUE(pose.translation().isApprox(Eigen::Vector3d(1.0, 0.0, 0.25)));
  EXPECT_TRUE(pose.linear().isApprox(Eigen::AngleAxisd(0.5, Eigen::Vector3d::UnitX()).toRotationMatrix()));
  // One column per joint, with linear rows before angular ones. The slide moves the tip along z
  // (row 2). The turn's axis passes through the tip, so it only rotates the tip about x (row 3).
  Eigen::MatrixXd expected(6, 2);
  expected << 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0;
  EXPECT_TRUE(chain->TipJacobian(Eigen::Vector2d(0.25, 0.5)).isApprox(expected));

  const struct {
    const char* what;
    std::string urdf;
    std::string tip;
  } refused[] = {
      {"unreadable text", "<robot><link", "tip"},
      {"no such link", arm(slide + turn), "flange"},
      {"a floating joint",
       arm(slide + "<joint name='j2' type='floating'><parent link='a'/><child link='tip'/></joint>"), "tip"},
      {"an origin of two numbers",
       arm(slide + "<joint name='j2' type='fixed'><parent link='a'/><child link='tip'/><origin xyz='1 0'/></joint>"),
       "tip"},
      {"a zero axis",
       arm(slide + "<joint name='j2' type='revolute'><parent link='a'/><child link='tip'/><axis xyz='0 0 0'/></joint>"),
       "tip"},
      {"a joint without parent", arm(slide + "<joint name='j2' type='fixed'><child link='tip'/></joint>"), "tip"},
      {"two joints into one link", arm(slide + turn + turn), "tip"},
      {"a loop",
       arm("<joint name='j1' type='fixed'><parent link='tip'/><child link='a'/></joint>"
           "<joint name='j2' type='fixed'><parent link='a'/><child link='tip'/></joint>"),
       "tip"},
      // Refused before the XML reader spends seconds on them.
      {"a start tag of 20,000 attributes", arm(slide + turn + "<extra" + test::XmlAttributes(20000) + "/>"), "tip"},
      {"an end tag of 20,000 attributes", arm(slide + turn + "<extra></extra" + test::XmlAttributes(20000) + ">"),
       "tip"},
  };
  // Every malformed or ambiguous description must yield no chain at all, never a partial one.
  for (const auto& c : refused) {
    EXPECT_FALSE(ArmChain::FromUrdf(c.urdf, c.tip)) << c.what;
  }
}

// The seed is 0.15 rad off in every joint. Success is judged by forward kinematics on the returned
// positions, within 1e-5 in position only, so they need not equal target.
TEST_F(ArmMeasures, APoseOfTheArmIsReachedFromANearbySeed) {
  const std::vector<double> target{0.3, -0.5, 0.4, -1.4, 0.2, 1.1, -0.3};
  const std::array<double, 7> pose = FlangePose(target);
  std::vector<double> seed = target;
  for (double& q : seed) {
    q += 0.15;
  }
  const std::optional<Reach> reach = ReachPose(state_, pose, seed);
  ASSERT_TRUE(reach);
  EXPECT_TRUE(reach->reachable);
  ASSERT_EQ(reach->positions.size(), 7U);
  const std::array<double, 7> reached = FlangePose(reach->positions);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(reached[i], pose[i], 1e-5) << i;
  }
}

TEST_F(ArmMeasures, APoseBeyondTheArmIsNotReachable) {
  // A pose the solver cannot reach still yields an answer with seven positions; only an unreadable
  // description yields none.
  const std::optional<Reach> reach = ReachPose(state_, {3.0, 0.0, 0.5, 1.0, 0.0, 0.0, 0.0}, std::vector<double>(7, 0.1));
  ASSERT_TRUE(reach);
  EXPECT_FALSE(reach->reachable);
  EXPECT_EQ(reach->positions.size(), 7U);
}

// In the bent posture measures 2 to 4 must not increase, and measure 4 must be smaller when the
// arm is stretched.
TEST_F(ArmMeasures, MeasuresFallTowardsZeroAtAStretchedArm) {
  state_.joints.Follow({0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
  const std::optional<std::array<float, 8>> stretched = ConfigurationMeasures(state_);
  state_.joints.Follow({0.0, 0.6, 0.0, -1.6, 0.0, 1.2, 0.0});
  const std::optional<std::array<float, 8>> bent = ConfigurationMeasures(state_);
  ASSERT_TRUE(stretched && bent);
  EXPECT_GE((*bent)[2], (*bent)[3]);
  EXPECT_GE((*bent)[3], (*bent)[4]);
  EXPECT_LT((*stretched)[4], (*bent)[4]);
}

// With the served description replaced by truncated XML, both queries return nullopt, and PosesOf
// leaves the TCP at state_.tcp_pose.
TEST_F(ArmMeasures, AnUnreadableDescriptionGivesNoAnswer) {
  const std::string text = "<robot><link";
  state_.descriptions.Put(state_.options().serial_number + ".urdf", std::vector<std::uint8_t>(text.begin(), text.end()));
  EXPECT_FALSE(ReachPose(state_, {0.3, 0.0, 0.5, 1.0, 0.0, 0.0, 0.0}, std::vector<double>(7, 0.0)));
  EXPECT_FALSE(ConfigurationMeasures(state_));
  EXPECT_EQ(ToFloats(PosesOf(state_).tcp), state_.tcp_pose) << "poses it cannot compute stay where they were set";
}

}  // namespace
}  // namespace zantic::sim
