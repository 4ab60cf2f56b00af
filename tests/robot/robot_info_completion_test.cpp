/*
 * Checks CompleteRobotInfo, which fills a reported uvo::RobotInfo with the model's nominal joint
 * and Cartesian stiffness, the given serial number and the model name, and throws std::logic_error
 * for a model without stiffness constants or for unusable joint limits. It also checks
 * RefuseJointCounts, which bounds the joint counts a robot reports. Reported builds a record whose
 * limits are all usable, and each test spoils one thing in it. ErrorOf turns the outcome into the
 * exception text. The parameterized suite runs one stiffness check per model.
 */
#include "robot/robot_info_completion.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/robot_service_replies.hpp"

namespace zantic::uvo_impl {
namespace {

// Expected nominal stiffness of each external axis, placed ahead of the arm joints.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Robot information as the robot reports it: DoF joints with usable limits.
uvo::RobotInfo Reported(std::size_t external_axes, std::size_t arm_joints) {
  // Every limit vector gets DoF entries, the sum of both counts: Reported(2, 7) gives nine entries
  // in each, all well away from zero.
  uvo::RobotInfo info;
  info.software_ver = "3.1";
  info.DoF_e = external_axes;
  info.DoF_m = arm_joints;
  info.DoF = external_axes + arm_joints;
  info.q_min.assign(info.DoF, -2.0);
  info.q_max.assign(info.DoF, 2.0);
  info.dq_max.assign(info.DoF, 1.5);
  info.tau_max.assign(info.DoF, 100.0);
  return info;
}

// Takes the record by value so each call spoils only its own copy. Returns the logic_error text,
// or an empty string when nothing is thrown; any other exception type escapes to the test.
std::string ErrorOf(RobotModel model, uvo::RobotInfo info) {
  try {
    CompleteRobotInfo(model, "S-1", info);
  } catch (const std::logic_error& e) {
    return e.what();
  }
  return "";
}

// Expected arm-joint stiffness per model family; their lengths (seven or three) also set how many
// arm joints Reported is asked for.
const std::vector<double> kVarno4Joints{6000, 6000, 4200, 4200, 1500, 1500, 1500};
const std::vector<double> kVarno10Joints{12000, 12000, 10000, 10000, 5000, 5000, 5000};
const std::vector<double> kDawnreachJoints{6000, 6000, 6000};
constexpr std::array<double, 6> kVarno4Cartesian{10000, 10000, 10000, 1500, 1500, 1500};
constexpr std::array<double, 6> kVarno10Cartesian{20000, 20000, 20000, 3000, 3000, 3000};
// Dawnreach's three rotational Cartesian entries are expected to be zero.
constexpr std::array<double, 6> kDawnreachCartesian{15000, 15000, 15000, 0, 0, 0};

// external_axes_first tells whether the expected K_q_nom starts with one infinity per external
// axis ahead of the arm values.
struct StiffnessCase {
  RobotModel model;
  std::array<double, 6> cartesian;
  std::vector<double> arm_joints;
  bool external_axes_first;
};

// Lets gtest print a failing case by its model name rather than as raw bytes.
void PrintTo(const StiffnessCase& c, std::ostream* out) { *out << RobotModelName(c.model); }

class NominalStiffness : public testing::TestWithParam<StiffnessCase> {};

TEST_P(NominalStiffness, FollowsTheModelWithTwoExternalAxes) {
  const auto& c = GetParam();
  // Two external axes plus the arm: for VARNO4 DoF is 9, so the expected K_q_nom is {inf, inf,
  // 6000, 6000, 4200, ...}.
  uvo::RobotInfo info = Reported(2, c.arm_joints.size());
  CompleteRobotInfo(c.model, "Model-42", info);

  std::vector<double> expected_joints;
  if (c.external_axes_first) {
    expected_joints = {kInf, kInf};
  }
  // For BRISORA_L no infinities are prepended, so K_q_nom is expected to hold only the seven arm
  // values even though the report has nine joints.
  expected_joints.insert(expected_joints.end(), c.arm_joints.begin(), c.arm_joints.end());
  EXPECT_EQ(info.K_q_nom, expected_joints);
  EXPECT_EQ(info.K_x_nom, c.cartesian);
  // The serial number comes from the argument and the model name from the model, while
  // software_ver must survive from the report.
  EXPECT_EQ(info.serial_num, "Model-42");
  EXPECT_EQ(info.model_name, RobotModelName(c.model));
  EXPECT_EQ(info.software_ver, "3.1");
}

// The last argument names each instance after its model, so failures show which table went wrong.
INSTANTIATE_TEST_SUITE_P(
    Models, NominalStiffness,
    testing::Values(StiffnessCase{RobotModel::VARNO4, kVarno4Cartesian, kVarno4Joints, true},
                    StiffnessCase{RobotModel::VARNO4S, kVarno4Cartesian, kVarno4Joints, true},
                    StiffnessCase{RobotModel::VARNO4R, kVarno4Cartesian, kVarno4Joints, true},
                    StiffnessCase{RobotModel::VARNO4SR, kVarno4Cartesian, kVarno4Joints, true},
                    StiffnessCase{RobotModel::VARNO4M, kVarno4Cartesian, kVarno4Joints, true},
                    StiffnessCase{RobotModel::VARNO10, kVarno10Cartesian, kVarno10Joints, true},
                    StiffnessCase{RobotModel::VARNO10S, kVarno10Cartesian, kVarno10Joints, true},
                    StiffnessCase{RobotModel::VARNO10R, kVarno10Cartesian, kVarno10Joints, true},
                    StiffnessCase{RobotModel::DAWNREACH, kDawnreachCartesian, kDawnreachJoints, true},
                    // The BrisoraL table replaces the external-axis entries.
                    StiffnessCase{RobotModel::BRISORA_L, kVarno4Cartesian, kVarno4Joints, false}),
    [](const testing::TestParamInfo<StiffnessCase>& info) { return std::string(RobotModelName(info.param.model)); });

TEST(NominalStiffness, ReplacesWhatTheRecordHeldBefore) {
  uvo::RobotInfo info = Reported(0, 7);
  // A previous three-entry K_q_nom must be replaced outright, not appended to or kept.
  info.K_q_nom = {1, 2, 3};
  CompleteRobotInfo(RobotModel::VARNO4, "Varno4-1", info);
  EXPECT_EQ(info.K_q_nom, kVarno4Joints);
}

TEST(RobotInfoCompletion, RefusesModelsWithoutStiffnessConstants) {
  // Both models give the same text; streaming the name shows which one failed.
  for (const RobotModel model : {RobotModel::UNKNOWN, RobotModel::BRISORA_H}) {
    EXPECT_EQ(ErrorOf(model, Reported(0, 7)), "[zantic::uvo::Robot] Unsupported robot model")
        << RobotModelName(model);
  }
}

TEST(RobotInfoCompletion, RefusesAZeroMissingOrNaNLimitOfAnyJoint) {
  const std::string invalid = "[zantic::uvo::Robot] One or more robot joint limits received from server are invalid";
  using Limits = std::vector<double> uvo::RobotInfo::*;
  // Member pointers run one loop over all four limit vectors. With one external axis and seven arm
  // joints, index 7 is the last entry. Zero, negative zero, 1e-17 and NaN must each be refused,
  // and so must a vector one entry short of DoF.
  for (const Limits limits : {&uvo::RobotInfo::q_min, &uvo::RobotInfo::q_max, &uvo::RobotInfo::dq_max,
                              &uvo::RobotInfo::tau_max}) {
    for (const double bad : {0.0, -0.0, 1e-17, std::numeric_limits<double>::quiet_NaN()}) {
      uvo::RobotInfo info = Reported(1, 7);
      (info.*limits)[7] = bad;
      EXPECT_EQ(ErrorOf(RobotModel::VARNO4, info), invalid) << bad;
    }
    uvo::RobotInfo short_list = Reported(1, 7);
    (short_list.*limits).pop_back();
    EXPECT_EQ(ErrorOf(RobotModel::VARNO4, short_list), invalid);
  }
}

TEST(RobotInfoCompletion, AcceptsNegativeAndTinyButUsableLimits) {
  // Negative, infinite and 1e-15 limits must all pass, so the near-zero cutoff lies between 1e-17
  // and 1e-15 in magnitude.
  uvo::RobotInfo info = Reported(0, 7);
  info.q_max[0] = -0.5;
  info.dq_max[6] = 1e-15;
  info.tau_max[3] = kInf;
  EXPECT_EQ(ErrorOf(RobotModel::VARNO4, info), "");
}

// The Robot's bound on the counts a robot reports: the longest arm with
// eight external axes.
TEST(RobotJointCount, AcceptsTheLongestArmWithEightExternalAxesAndNoMore) {
  const std::string out_of_range =
      "[zantic::uvo::Robot] Robot degrees of freedom received from server are out of range: ";
  // Each case gives the counts and the expected refusal text, which is empty when the counts are
  // accepted.
  const struct {
    std::int32_t external_axes, arm_joints, total;
    std::string refusal;  // empty: accepted
  } cases[] = {
      {8, 7, 15, ""},
      {0, 7, 7, ""},
      {0, 0, 0, ""},
      {9, 7, 16, out_of_range + "[16], expecting at most [15]"},
      {0, 16, 16, out_of_range + "[16], expecting at most [15]"},
      {10000, 7, 10007, out_of_range + "[10007], expecting at most [15]"},
  };
  for (const auto& c : cases) {
    // A total of 15 (eight external axes plus seven arm joints) passes and 16 fails whichever
    // count grows. The text reports the total and the bound kMaxJointCount, which must be 15 here.
    const auto refusal = RefuseJointCounts(c.external_axes, c.arm_joints, c.total, kMaxJointCount);
    EXPECT_EQ(refusal ? refusal->text : "", c.refusal) << c.external_axes << " + " << c.arm_joints << " = " << c.total;
  }
}

TEST(RobotInfoCompletion, UnsupportedModelIsReportedBeforeTheLimits) {
  uvo::RobotInfo info = Reported(0, 7);
  // The zero tau_max would be refused as an invalid limit, so getting the model message proves the
  // model is checked first.
  info.tau_max[0] = 0.0;
  EXPECT_EQ(ErrorOf(RobotModel::BRISORA_H, info), "[zantic::uvo::Robot] Unsupported robot model");
}

}  // namespace
}  // namespace zantic::uvo_impl
