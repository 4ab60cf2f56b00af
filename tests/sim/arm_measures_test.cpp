// The simulated robot's own answers about its arm: reachability of a pose
// and the configuration measures, computed from the description it serves.
#include "zantic/sim/arm_measures.hpp"

#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <string>
#include <vector>

#include "model/rbd/kinematics.hpp"
#include "model/rbd/urdf_parser.hpp"
#include "zantic/sim/arm_description.hpp"
#include "zantic/sim/sim_options.hpp"

namespace zantic::sim {
namespace {

namespace rbd = uvo_impl::rbd;

class ArmMeasures : public testing::Test {
 protected:
  ArmMeasures() : state_(CompleteOptions(SimOptions{}), SimState::Clock::now()) {
    LoadArmDescription(state_.options().data_dir, state_.options().serial_number, state_.descriptions);
  }

  // The flange pose (x, y, z, qw, qx, qy, qz) at joint positions `q`, by the
  // served description.
  std::array<double, 7> FlangePose(const std::vector<double>& q) const {
    const std::vector<std::uint8_t>& file = *state_.descriptions.Find(state_.options().serial_number + ".urdf");
    rbd::parsers::ParserResult arm = rbd::parsers::from_urdf(std::string(file.begin(), file.end()));
    for (int joint = 1; joint <= 7; ++joint) {
      arm.mbc.q[joint][0] = q[joint - 1];
    }
    rbd::forwardKinematics(arm.mb, arm.mbc);
    const rbd::PTransform& pose = arm.mbc.bodyPosW[arm.mb.bodyIndexByName("flange")];
    const Eigen::Quaterniond orientation(Eigen::Matrix3d(pose.rotation().transpose()));
    return {pose.translation().x(), pose.translation().y(), pose.translation().z(), orientation.w(),
            orientation.x(),        orientation.y(),        orientation.z()};
  }

  SimState state_;
};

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
  const std::optional<Reach> reach = ReachPose(state_, {3.0, 0.0, 0.5, 1.0, 0.0, 0.0, 0.0}, std::vector<double>(7, 0.1));
  ASSERT_TRUE(reach);
  EXPECT_FALSE(reach->reachable);
  EXPECT_EQ(reach->positions.size(), 7U);
}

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

TEST_F(ArmMeasures, AnUnreadableDescriptionGivesNoAnswer) {
  const std::string text = "<robot><link";
  state_.descriptions.Put(state_.options().serial_number + ".urdf", std::vector<std::uint8_t>(text.begin(), text.end()));
  EXPECT_FALSE(ReachPose(state_, {0.3, 0.0, 0.5, 1.0, 0.0, 0.0, 0.0}, std::vector<double>(7, 0.0)));
  EXPECT_FALSE(ConfigurationMeasures(state_));
}

}  // namespace
}  // namespace zantic::sim
