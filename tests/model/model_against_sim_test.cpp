// The public Model against the simulated robot, which serves the generic
// 7-joint arm and switches its active tool on command. Construction is
// costly, so the suite shares one Robot and one Model.
#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <sys/stat.h>
#include <tinyxml2.h>
#include <unistd.h>
#include <yaml-cpp/yaml.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <functional>
#include <kdl/chaindynparam.hpp>
#include <kdl/chainjnttojacdotsolver.hpp>
#include <kdl/chainjnttojacsolver.hpp>
#include <memory>
#include <numbers>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "comma_locale.hpp"
#include "unprivileged.hpp"
#include "client/robot_service_commands.hpp"
#include "kdl_chain.hpp"
#include "model/configuration_score.hpp"
#include "rbd_test_support.hpp"
#include "sim_robot_suite.hpp"
#include "wait_until.hpp"
#include "zantic/sim/arm_measures.hpp"
#include "zantic/sim/arm_poses.hpp"
#include "zantic/sim/simulated_robot.hpp"
#include "zantic/uvo/model.hpp"
#include "zantic/uvo/robot.hpp"

namespace zantic::uvo {
namespace {

using uvo_impl::rbd::testing::arm7Urdf;
using uvo_impl::rbd::testing::arm7UrdfAnd;
using uvo_impl::rbd::testing::arm7UrdfWithTurnedFlangeInertia;
using uvo_impl::rbd::testing::elementWithAttributes;
using uvo_impl::rbd::testing::endTagWithAttributes;
using uvo_impl::rbd::testing::randomVector;
using uvo_impl::rbd::testing::smallestEigenvalueShare;

// Used where the model and KDL both compute in double precision from the same description; looser
// bounds appear where data passes through 32-bit reals.
constexpr double kTolerance = 1e-12;
// The commands whose requests the tests count in the simulator's log or make fail through its
// faults.
constexpr std::uint16_t kDownload = uvo_impl::robot_command::kDownloadRobotDescription;
constexpr std::uint16_t kReachable = uvo_impl::robot_command::kReachable;
constexpr std::uint16_t kActiveTool = uvo_impl::robot_command::kActiveToolParams;
// The same downward gravity is given to every Model and, as a KDL vector, to the reference solver.
const Eigen::Vector3d kGravity(0.0, 0.0, -9.81);

// Copies an Eigen vector into the std::vector that Model::Update takes.
std::vector<double> ToStd(const Eigen::VectorXd& values) { return {values.data(), values.data() + values.size()}; }

double LargestDifference(const Eigen::MatrixXd& a, const Eigen::MatrixXd& b) {
  return (a - b).cwiseAbs().maxCoeff();
}

// A tool whose TCP is shifted and turned by 90° about the flange's x axis.
sim::SimTool RotatedProbe() {
  // With w = x = √0.5 and y = z = 0, the quaternion (w, x, y, z) in tcp_pose[3..6] is a 90° turn
  // about x. The fields are name, mass 0.8, centre of mass, inertia as (xx, yy, zz, xy, xz, yz),
  // then the TCP position and quaternion.
  const float half = static_cast<float>(std::sqrt(0.5));
  return sim::SimTool{"Probe", 0.8F, {0.01F, -0.02F, 0.05F}, {0.003F, 0.004F, 0.002F, 0.0005F, 0.0F, 0.0001F},
                      {0.0F, 0.03F, 0.12F, half, half, 0.0F, 0.0F}};
}

// Everything the local queries answer in one joint state.
struct Answers {
  std::vector<std::string> links;
  Eigen::MatrixXd flange_jacobian, flange_jacobian_dot, mass, coriolis_matrix;
  Eigen::VectorXd gravity, coriolis;
  Eigen::Matrix4d flange_pose;

  // Exact comparison, with no tolerance, so that a refused reload or a failed call can be shown to
  // leave every answer bit for bit as it was.
  bool operator==(const Answers& other) const {
    return links == other.links && flange_jacobian == other.flange_jacobian &&
           flange_jacobian_dot == other.flange_jacobian_dot && mass == other.mass &&
           coriolis_matrix == other.coriolis_matrix && gravity == other.gravity && coriolis == other.coriolis &&
           flange_pose == other.flange_pose;
  }
};

// The argument order follows the order of Answers' fields.
Answers AnswersOf(Model& model) {
  return Answers{model.link_names(), model.J("flange"), model.dJ("flange"), model.M(), model.C(),
                 model.g(),          model.c(),         model.T("flange").matrix()};
}

class ModelAgainstSim : public test::SimRobotSuite {
 protected:
  // The suite's single Model is built once the shared robot is up, and it is dropped in
  // TearDownTestSuite before the robot goes.
  static void SetUpTestSuite() {
    SimRobotSuite::SetUpTestSuite();
    model_ = std::make_unique<Model>(*robot_, kGravity);
  }

  static void TearDownTestSuite() {
    model_.reset();
    SimRobotSuite::TearDownTestSuite();
  }

  // Tests change the served description and the active tool. Putting back the flange and the plain
  // arm description, then reloading, starts every test from the same model.
  void TearDown() override {
    SimRobotSuite::TearDown();
    sim_->WithState([](sim::SimState& state) {
      state.tools.Switch(sim::ToolBox::kFlange);
      PutDescription(state, arm7Urdf());
    });
    model_->Reload();
  }

  static void PutDescription(sim::SimState& state, const std::string& text) {
    // The description is stored as bytes under the robot's serial number with ".urdf" appended.
    state.descriptions.Put(sim_->options().serial_number + ".urdf", std::vector<std::uint8_t>(text.begin(), text.end()));
  }

  // The model sees the simulator's new tool only after Reload; an exception from Reload reaches
  // the test.
  static void MountTool(const sim::SimTool& tool) {
    sim_->WithState([&](sim::SimState& state) {
      state.tools.Add(tool);
      state.tools.Switch(tool.name);
    });
    model_->Reload();
  }

  // Both Reload and the construction of another model refuse what the robot
  // serves now with `message`, and the model still answers as `before`.
  static void ExpectRefused(const std::string& name, const std::string& message, const Answers& before) {
    // Both paths that load from the robot are tried: reloading the shared model, and building a
    // new one.
    try {
      model_->Reload();
      ADD_FAILURE() << name << ": reloaded";
    } catch (const std::exception& error) {
      EXPECT_EQ(error.what(), message) << name;
    }
    // After the refused reload, the shared model must still give exactly the answers it gave
    // before.
    EXPECT_EQ(AnswersOf(*model_), before) << name;
    try {
      Model another(*robot_, kGravity);
      ADD_FAILURE() << name << ": built";
    } catch (const std::exception& error) {
      EXPECT_EQ(error.what(), message) << name;
    }
  }

  // Static, so the costly model is shared across the tests of the suite; it is defined below the
  // class.
  static std::unique_ptr<Model> model_;
};

std::unique_ptr<Model> ModelAgainstSim::model_;

TEST_F(ModelAgainstSim, WithTheFlangeTheModelIsTheDescriptionAlone) {
  // Nine links: link0, one per arm joint, and flange. Without a mounted tool there is no "tool"
  // link, so J("tool") throws.
  const std::vector<std::string> expected{"link0", "link1", "link2", "link3", "link4",
                                          "link5", "link6", "link7", "flange"};
  EXPECT_EQ(model_->link_names(), expected);
  EXPECT_THROW(model_->J("tool"), std::invalid_argument);
}

// A fresh model already describes all-zero positions and velocities, so updating to zeros must
// change no answer. A flange more than 0.5 m above the base shows that posture is the stretched-up
// arm.
TEST_F(ModelAgainstSim, BeforeTheFirstUpdateTheQueriesDescribeTheZeroPosture) {
  const std::vector<double> zeros(7, 0.0);
  const Answers fresh = AnswersOf(*model_);
  model_->Update(zeros, zeros);
  EXPECT_EQ(AnswersOf(*model_), fresh);
  EXPECT_GT(model_->T("flange").translation().z(), 0.5);
}

// The same arm description is handed to the KDL reference, so the two compute from one source.
TEST_F(ModelAgainstSim, JacobianItsDerivativeMassGravityAndCoriolisAgreeWithKdl) {
  const KDL::Chain chain = model_testing::kdlChainFromUrdf(arm7Urdf(), "flange");
  KDL::ChainJntToJacSolver jacobian(chain);
  KDL::ChainJntToJacDotSolver jacobian_derivative(chain);
  KDL::ChainDynParam dynamics(chain, KDL::Vector(kGravity.x(), kGravity.y(), kGravity.z()));
  KDL::JntArray q(7), qd(7), gravity(7), coriolis(7);
  KDL::JntSpaceInertiaMatrix mass(7);
  KDL::Jacobian kdl_jacobian(7), kdl_jacobian_derivative(7);
  std::mt19937 random(17);
  for (int state = 0; state < 10; ++state) {
    const Eigen::VectorXd positions = randomVector(random, 7, 3.0);
    const Eigen::VectorXd velocities = randomVector(random, 7, 2.0);
    q.data = positions;
    qd.data = velocities;
    ASSERT_GE(jacobian.JntToJac(q, kdl_jacobian), 0);
    // The Jacobian derivative needs positions and velocities together.
    ASSERT_GE(jacobian_derivative.JntToJacDot(KDL::JntArrayVel(q, qd), kdl_jacobian_derivative), 0);
    ASSERT_GE(dynamics.JntToMass(q, mass), 0);
    ASSERT_GE(dynamics.JntToGravity(q, gravity), 0);
    ASSERT_GE(dynamics.JntToCoriolis(q, qd, coriolis), 0);

    model_->Update(ToStd(positions), ToStd(velocities));
    SCOPED_TRACE(state);
    EXPECT_LT(LargestDifference(model_->J("flange"), kdl_jacobian.data), kTolerance);
    EXPECT_LT(LargestDifference(model_->dJ("flange"), kdl_jacobian_derivative.data), kTolerance);
    EXPECT_LT(LargestDifference(model_->M(), mass.data), kTolerance);
    EXPECT_LT(LargestDifference(model_->g(), gravity.data), kTolerance);
    EXPECT_LT(LargestDifference(model_->c(), coriolis.data), kTolerance);
    // The Coriolis matrix times the velocities must reproduce the Coriolis torques; 1e-10 allows
    // for the rounding of the product.
    EXPECT_LT(LargestDifference(model_->C() * velocities, model_->c()), 1e-10);
  }
}

TEST_F(ModelAgainstSim, TheRootIsFixedAtTheWorldOrigin) {
  std::mt19937 random(3);
  model_->Update(ToStd(randomVector(random, 7, 3.0)), ToStd(randomVector(random, 7, 2.0)));
  // link0 is the root: exactly the identity pose and exactly zero Jacobians, yet still 6 rows by 7
  // joint columns.
  EXPECT_TRUE(model_->T("link0").matrix().isIdentity(0.0));
  EXPECT_TRUE(model_->J("link0").isZero(0.0));
  EXPECT_TRUE(model_->dJ("link0").isZero(0.0));
  EXPECT_EQ(model_->J("link0").rows(), 6);
  EXPECT_EQ(model_->J("link0").cols(), 7);
}

// Computing g must not disturb the state. Repeated calls give equal results, the other answers are
// unchanged, and a nonzero c shows the velocities from Update are still in effect.
TEST_F(ModelAgainstSim, GravityTorquesLeaveTheJointStateAsUpdateLeftIt) {
  std::mt19937 random(8);
  model_->Update(ToStd(randomVector(random, 7, 3.0)), ToStd(randomVector(random, 7, 2.0)));
  const Answers before = AnswersOf(*model_);
  const Eigen::VectorXd first = model_->g();
  const Eigen::VectorXd second = model_->g();
  EXPECT_EQ(first, second);
  EXPECT_EQ(AnswersOf(*model_), before);
  EXPECT_FALSE(model_->c().isZero(1e-6));
}

// With zero velocities the Coriolis torques are exactly zero, not merely small.
TEST_F(ModelAgainstSim, ARestingArmHasNoCoriolisTorques) {
  std::mt19937 random(9);
  model_->Update(ToStd(randomVector(random, 7, 3.0)), std::vector<double>(7, 0.0));
  EXPECT_TRUE(model_->c().isZero(0.0));
}

TEST_F(ModelAgainstSim, WrongSizesAndUnknownLinksAreRefusedNamingTheInput) {
  std::mt19937 random(4);
  model_->Update(ToStd(randomVector(random, 7, 3.0)), ToStd(randomVector(random, 7, 2.0)));
  const Answers before = AnswersOf(*model_);
  const std::vector<double> seven(7, 0.1), six(6, 0.1), eight(8, 0.1);
  // Each case gives the sizes and the vector the message must name. With both vectors wrong (six,
  // six), "positions" is named, so positions are checked first.
  for (const auto& [positions, velocities, vector] :
       {std::tuple{six, seven, "positions"}, std::tuple{eight, seven, "positions"},
        std::tuple{seven, six, "velocities"}, std::tuple{six, six, "positions"}}) {
    try {
      model_->Update(positions, velocities);
      ADD_FAILURE() << "accepted " << vector;
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(error.what(), std::string("[zantic::uvo::Model::Update] Size of input vector [") + vector +
                                  "] does not match robot DoF");
    }
  }
  // Names must match exactly: the empty name, a different case, a trailing space, and "tool" while
  // no tool is mounted are all refused by J, dJ and T.
  for (const std::string link : {"", "Flange", "flange ", "tool"}) {
    for (const auto& [query, call] : std::vector<std::pair<std::string, std::function<void()>>>{
             {"J", [&] { model_->J(link); }}, {"dJ", [&] { model_->dJ(link); }}, {"T", [&] { model_->T(link); }}}) {
      try {
        call();
        ADD_FAILURE() << query << " accepted [" << link << "]";
      } catch (const std::invalid_argument& error) {
        EXPECT_EQ(error.what(), "[zantic::uvo::Model::" + query + "] The specified link [" + link + "] does not exist");
      }
    }
  }
  // None of the refused calls may change any answer.
  EXPECT_EQ(AnswersOf(*model_), before);
}

TEST_F(ModelAgainstSim, AMountedToolWithATurnedTcpIsAttachedAtTheTcp) {
  // Answers at the seed-6 posture without a tool; the same seed below recreates that posture once
  // the probe is mounted.
  const Answers without_tool = [] {
    std::mt19937 random(6);
    model_->Update(ToStd(randomVector(random, 7, 3.0)), std::vector<double>(7, 0.0));
    return AnswersOf(*model_);
  }();
  const sim::SimTool probe = RotatedProbe();
  MountTool(probe);
  // The tool becomes a tenth link, listed last.
  ASSERT_EQ(model_->link_names().back(), "tool");
  EXPECT_EQ(model_->link_names().size(), 10U);

  std::mt19937 random(6);
  model_->Update(ToStd(randomVector(random, 7, 3.0)), std::vector<double>(7, 0.0));
  const Eigen::Isometry3d flange = model_->T("flange");
  Eigen::Isometry3d tcp = Eigen::Isometry3d::Identity();
  tcp.translation() << probe.tcp_pose[0], probe.tcp_pose[1], probe.tcp_pose[2];
  // The robot keeps the quaternion in 32-bit reals; the model normalises it.
  tcp.linear() = Eigen::Quaterniond(probe.tcp_pose[3], probe.tcp_pose[4], probe.tcp_pose[5], probe.tcp_pose[6])
                     .normalized()
                     .toRotationMatrix();
  const Eigen::Isometry3d tool = model_->T("tool");
  // The tool frame is the flange frame followed by the TCP offset.
  EXPECT_LT(LargestDifference(tool.matrix(), (flange * tcp).matrix()), kTolerance);

  // The payload: its centre of mass where the robot's record puts it in the
  // flange frame, its inertia taken in the TCP frame's axes.
  const double mass = probe.mass;
  // The centre of mass is given in flange coordinates, so the flange pose carries it into the
  // world.
  const Eigen::Vector3d com_world =
      flange * Eigen::Vector3d(probe.center_of_mass[0], probe.center_of_mass[1], probe.center_of_mass[2]);
  const Eigen::MatrixXd tool_jacobian = model_->J("tool");
  Eigen::Matrix3d offset;
  // The velocity of the centre of mass is v_tool + ω × r = v_tool − [r]×·ω, with [r]× the skew
  // matrix of r built on the next line.
  const Eigen::Vector3d r = com_world - tool.translation();
  offset << 0, -r.z(), r.y(), r.z(), 0, -r.x(), -r.y(), r.x(), 0;
  const Eigen::MatrixXd com_linear = tool_jacobian.topRows(3) - offset * tool_jacobian.bottomRows(3);
  const Eigen::MatrixXd angular = tool_jacobian.bottomRows(3);
  const auto& i = probe.inertia;
  Eigen::Matrix3d inertia;
  // Symmetric tensor from the six values in the order (xx, yy, zz, xy, xz, yz).
  inertia << i[0], i[3], i[4], i[3], i[1], i[5], i[4], i[5], i[2];
  // R·I·Rᵀ turns the tensor from the TCP frame's axes into world axes.
  const Eigen::Matrix3d inertia_world = tool.linear() * inertia * tool.linear().transpose();

  // The payload's weight m·kGravity adds −J_comᵀ·(m·kGravity) to the gravity torques.
  EXPECT_LT(LargestDifference(model_->g(), without_tool.gravity - com_linear.transpose() * (mass * kGravity)), 1e-5);
  // The payload's kinetic energy adds m·J_comᵀ·J_com for translation and J_ωᵀ·I·J_ω for rotation.
  const Eigen::MatrixXd expected_mass = without_tool.mass + mass * com_linear.transpose() * com_linear +
                                        angular.transpose() * inertia_world * angular;
  EXPECT_LT(LargestDifference(model_->M(), expected_mass), 1e-5);
  // Exact equality: a tool attached after the flange leaves the flange's own Jacobian untouched.
  EXPECT_EQ(model_->J("flange"), without_tool.flange_jacobian);
}

TEST_F(ModelAgainstSim, TheRobotReportsTheFlangeAndTcpOfTheModelAtItsJoints) {
  // The tool of a payload identification stored as it came: no TCP offset
  // and an all-zero quaternion, which stands for no rotation.
  sim::SimTool identified = sim::PayloadCalibrationResult();
  identified.name = "Identified";
  const std::vector<double> zeros(7, 0.0);
  const std::vector<std::vector<double>> postures{
      zeros, {0.3, -0.5, 0.4, -1.4, 0.2, 1.1, -0.3}, {-2.5, 2.0, -2.7, 2.5, -2.9, 4.0, 2.9}};
  // The probe at three postures, the last near the joint limits, and the identified tool at one
  // posture.
  for (const auto& [tool, q] : {std::pair{RotatedProbe(), postures[0]},
                                {RotatedProbe(), postures[1]},
                                {RotatedProbe(), postures[2]},
                                {identified, postures[1]}}) {
    SCOPED_TRACE(tool.name + " " + std::to_string(q[0]));
    MountTool(tool);
    sim::ArmPoses computed;
    // The posture is placed and the robot's own poses are computed in one WithState call, so both
    // describe the same joint state.
    sim_->WithState([&, &posture = q](sim::SimState& state) {
      state.joints.Place(posture);
      computed = sim::PosesOf(state);
    });
    model_->Update(q, zeros);
    const Eigen::Matrix4d flange = model_->T("flange").matrix();
    const Eigen::Matrix4d tcp = model_->T("tool").matrix();
    // The robot's own double-precision flange pose agrees with the model built
    // from the description it serves; the TCP as far as the tool's offset,
    // which the robot keeps in 32-bit reals, allows.
    EXPECT_LT(LargestDifference(sim::TransformOf(computed.flange).matrix(), flange), 1e-9);
    EXPECT_LT(LargestDifference(sim::TransformOf(computed.tcp).matrix(), tcp), 1e-6);
    // Both travel as 32-bit reals.
    EXPECT_TRUE(test::WaitUntil([&] {
      const RobotStates states = robot_->states();
      return LargestDifference(sim::TransformOf(states.flange_pose).matrix(), flange) < 1e-6 &&
             LargestDifference(sim::TransformOf(states.tcp_pose).matrix(), tcp) < 1e-6;
    }));
  }
  // The joints go back to zero, since the tear-down puts back only the tool and the description.
  sim_->WithState([&](sim::SimState& state) { state.joints.Place(zeros); });
}

TEST_F(ModelAgainstSim, ARefusedDescriptionLeavesTheModelAsItWasAndBuildsNone) {
  std::mt19937 random(12);
  model_->Update(ToStd(randomVector(random, 7, 3.0)), ToStd(randomVector(random, 7, 2.0)));
  const Answers before = AnswersOf(*model_);
  // For every refused description, the shared model must keep its answers and no new Model may be
  // built.
  for (const uvo_impl::rbd::testing::RefusedDescription& c : uvo_impl::rbd::testing::refusedArmDescriptions()) {
    sim_->WithState([&](sim::SimState& state) { PutDescription(state, c.urdf); });
    ExpectRefused(c.name, c.message, before);
  }
}

TEST_F(ModelAgainstSim, AToolOnADescriptionWithoutFlangeLeavesTheModelAsItWas) {
  const Answers before = AnswersOf(*model_);
  std::string renamed = arm7Urdf();
  // Every quoted "flange" (8 characters) becomes "tip". The search resumes at the replaced
  // position, which is enough because "\"tip\"" cannot contain the pattern.
  for (std::size_t at = renamed.find("\"flange\""); at != std::string::npos; at = renamed.find("\"flange\"", at)) {
    renamed.replace(at, 8, "\"tip\"");
  }
  sim_->WithState([&](sim::SimState& state) { PutDescription(state, renamed); });
  sim_->WithState([](sim::SimState& state) {
    state.tools.Add(RotatedProbe());
    state.tools.Switch("Probe");
  });
  // A tool is attached to the flange, so a description without one makes the reload throw
  // std::out_of_range.
  EXPECT_THROW(model_->Reload(), std::out_of_range);
  EXPECT_EQ(AnswersOf(*model_), before);
}

TEST_F(ModelAgainstSim, FailedRequestsLeaveTheModelAsItWas) {
  const Answers before = AnswersOf(*model_);
  // Each case fails one command, and the message names which data could not be synchronised.
  for (const auto& [cmd, message] : {std::pair<std::uint16_t, const char*>{kActiveTool, "Failed to sync tool model data from server"},
                                     {kDownload, "Failed to sync robot model data from server"}}) {
    sim_->faults(sim::Service::kUvo).SetFailure(cmd, true);
    try {
      model_->Reload();
      ADD_FAILURE() << "reloaded without command " << cmd;
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(error.what(), std::string("[zantic::uvo::Model] ") + message);
    }
    // Clearing the faults makes the next case fail on its own command only.
    sim_->faults(sim::Service::kUvo).Clear();
  }
  EXPECT_EQ(AnswersOf(*model_), before);
}

TEST_F(ModelAgainstSim, AFaultyToolRecordLeavesTheModelAsItWasAndBuildsNone) {
  std::mt19937 random(13);
  model_->Update(ToStd(randomVector(random, 7, 3.0)), ToStd(randomVector(random, 7, 2.0)));
  const Answers before = AnswersOf(*model_);
  struct Case {
    const char* name;
    void (*spoil)(sim::SimTool&);
    std::string message;
  };
  const std::string not_finite = "[zantic::uvo::Model] Tool model data from server is not finite: [";
  const std::string out_of_range = "[zantic::uvo::Model] Tool model data from server is out of range: [";
  // A NaN is not finite, while 3e38 is finite in a float but out of range. In the last case, xy =
  // 0.005 exceeds √(0.003·0.004) ≈ 0.00346, so the xx-yy block has determinant 1.2e-5 − 2.5e-5 <
  // 0.
  const Case cases[] = {
      {"a NaN mass", [](sim::SimTool& tool) { tool.mass = std::numeric_limits<float>::quiet_NaN(); },
       not_finite + "mass]"},
      {"a mass of 3e38 kg", [](sim::SimTool& tool) { tool.mass = 3e38F; }, out_of_range + "mass]"},
      {"a quaternion of norm 1e38", [](sim::SimTool& tool) { tool.tcp_pose = {0, 0, 0.1F, 0, 1e38F, 1e38F, 0}; },
       out_of_range + "tcp_location]"},
      {"a negative principal moment", [](sim::SimTool& tool) { tool.inertia[2] = -1.0F; }, out_of_range + "inertia]"},
      {"an inertia that is not positive semi-definite",
       [](sim::SimTool& tool) { tool.inertia = {0.003F, 0.004F, 0.002F, 0.005F, 0.0F, 0.0F}; },
       out_of_range + "inertia]"},
  };
  for (const Case& c : cases) {
    sim::SimTool spoiled = RotatedProbe();
    // Each spoiled tool takes its case's name, which also labels any failure ExpectRefused
    // reports.
    spoiled.name = c.name;
    c.spoil(spoiled);
    sim_->WithState([&](sim::SimState& state) {
      state.tools.Add(spoiled);
      state.tools.Switch(spoiled.name);
    });
    ExpectRefused(c.name, c.message, before);
  }
}

TEST_F(ModelAgainstSim, AnInertiaAcceptedWithinRoundingNeverMakesTheMassMatrixIndefinite) {
  // Inertias near the bounds with a principal moment of -400 kg·m², within
  // the rounding tolerance, along joint 7: a massless flange whose inertial
  // frame is turned by rpy (-π/2, -π/4, 0), and a massless tool on a TCP
  // turned the same way. Taken as they were, they gave M(6,6) = -400.
  const Eigen::Quaternionf turn(Eigen::AngleAxisf(-std::numbers::pi_v<float> / 4, Eigen::Vector3f::UnitY()) *
                                Eigen::AngleAxisf(-std::numbers::pi_v<float> / 2, Eigen::Vector3f::UnitX()));
  const sim::SimTool turned_tool{"Turned", 0.0F, {}, {5e7F, 5e7F, 0.0F, 50000400.0F, 0.0F, 0.0F},
                                 {0.0F, 0.0F, 0.1F, turn.w(), turn.x(), turn.y(), turn.z()}};
  const std::vector<std::pair<std::string, std::function<void()>>> served{
      {"the turned flange",
       [] {
         sim_->WithState([](sim::SimState& state) { PutDescription(state, arm7UrdfWithTurnedFlangeInertia()); });
         model_->Reload();
       }},
      {"the turned tool", [&] { MountTool(turned_tool); }},
  };
  std::mt19937 random(14);
  // The cases run in order, so the turned tool is mounted on the turned-flange description left by
  // the first case.
  for (const auto& [name, serve] : served) {
    serve();
    Model built(*robot_, kGravity);
    // Checks both the reloaded shared model and one newly built from the same served data.
    for (Model* model : {model_.get(), &built}) {
      for (int posture = 0; posture < 6; ++posture) {
        const Eigen::VectorXd q = posture == 0 ? Eigen::VectorXd::Zero(7) : randomVector(random, 7, 3.0);
        model->Update(ToStd(q), std::vector<double>(7, 0.0));
        // The bound of −1e-9 leaves room for rounding only.
        EXPECT_GE(smallestEigenvalueShare(model->M()), -1e-9)
            << name << (model == &built ? ", built" : ", reloaded") << ", posture " << posture;
      }
    }
  }
}

TEST_F(ModelAgainstSim, ReachableRefusesASeedOfWrongSizeBeforeAsking) {
  // The reachability requests logged before: a refused seed must add none.
  const std::size_t asked = Requests(kReachable).size();
  for (const std::size_t size : {0U, 6U, 8U}) {
    try {
      model_->reachable({0.3, 0.0, 0.5, 1.0, 0.0, 0.0, 0.0}, std::vector<double>(size, 0.0), false);
      ADD_FAILURE() << "accepted " << size;
    } catch (const std::invalid_argument& error) {
      EXPECT_STREQ(error.what(),
                   "[zantic::uvo::Model::reachable] Size of input vector [seed_positions] does not match robot DoF");
    }
  }
  EXPECT_EQ(Requests(kReachable).size(), asked);
}

TEST_F(ModelAgainstSim, TheRobotAnswersReachabilityAndTheConfigurationScore) {
  // Position (0.3, 0.1, 0.5), then the quaternion (w, x, y, z) = (0, 1, 0, 0), a half turn about
  // x, as the checks below read it.
  const std::array<double, 7> pose{0.3, 0.1, 0.5, 0.0, 1.0, 0.0, 0.0};
  const auto [reachable, positions] = model_->reachable(pose, std::vector<double>(7, 0.3), false);
  EXPECT_TRUE(reachable);
  ASSERT_EQ(positions.size(), 7U);
  // The joint positions the robot answers, fed into the model, must put the flange at the asked
  // pose within 1e-4.
  model_->Update(positions, std::vector<double>(7, 0.0));
  const Eigen::Isometry3d flange = model_->T("flange");
  EXPECT_LT((flange.translation() - Eigen::Vector3d(0.3, 0.1, 0.5)).norm(), 1e-4);
  EXPECT_LT((flange.linear() - Eigen::Quaterniond(0.0, 1.0, 0.0, 0.0).toRotationMatrix()).norm(), 1e-4);

  std::optional<std::array<float, 8>> measures;
  sim_->WithState([&](sim::SimState& state) { measures = sim::ConfigurationMeasures(state); });
  ASSERT_TRUE(measures);
  const auto [first, second] = model_->configuration_score();
  EXPECT_EQ(first, uvo_impl::ConfigurationScore((*measures)[4], (*measures)[7]).first);
  EXPECT_EQ(second, uvo_impl::ConfigurationScore((*measures)[4], (*measures)[7]).second);

  // With the reachability command and the score command both failing, each query must report that
  // no reply came.
  sim_->faults(sim::Service::kUvo).SetFailure(kReachable, true);
  sim_->faults(sim::Service::kQel).SetFailure(uvo_impl::data_command::kConfigurationScore, true);
  try {
    model_->reachable(pose, std::vector<double>(7, 0.3), false);
    ADD_FAILURE() << "no failure";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "[zantic::uvo::Model::reachable] No reply from the robot");
  }
  try {
    model_->configuration_score();
    ADD_FAILURE() << "no failure";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "[zantic::uvo::Model::configuration_score] No reply from the robot");
  }
  sim_->faults(sim::Service::kQel).Clear();
}

// One thread keeps updating and querying while the main thread reloads three times, alternating
// between probe and flange. Every answer must keep 7 columns or entries, and the last wait shows
// queries still go on after the final reload.
TEST_F(ModelAgainstSim, QueriesOfAnotherThreadWaitForAReload) {
  std::atomic<bool> reloading{true};
  std::atomic<int> answered{0};
  std::thread queries([&] {
    std::mt19937 random(21);
    while (reloading) {
      model_->Update(ToStd(randomVector(random, 7, 3.0)), ToStd(randomVector(random, 7, 2.0)));
      const Eigen::MatrixXd jacobian = model_->J("flange");
      const Eigen::VectorXd gravity = model_->g();
      EXPECT_EQ(jacobian.cols(), 7);
      EXPECT_EQ(gravity.size(), 7);
      ++answered;
    }
  });
  EXPECT_TRUE(test::WaitUntil([&] { return answered > 0; }));
  for (int reload = 0; reload < 3; ++reload) {
    sim_->WithState([reload](sim::SimState& state) {
      state.tools.Add(RotatedProbe());
      state.tools.Switch(reload % 2 == 0 ? "Probe" : sim::ToolBox::kFlange);
    });
    model_->Reload();
  }
  const int before_last = answered;
  EXPECT_TRUE(test::WaitUntil([&] { return answered > before_last; }));
  reloading = false;
  queries.join();
}

// A 3-joint robot of this line is refused with std::logic_error before any tool or description
// request is logged.
TEST(ModelOfADawnreach, IsRefusedBeforeAnyRequest) {
  sim::SimOptions options;
  options.serial_number = "Dawnreach-SIM0001";
  options.arm_joints = 3;
  sim::SimulatedRobot sim(options);
  const auto robot = test::ConnectRobot(options.serial_number);
  const std::size_t tool_requests = sim.log().CountRequests(sim::Service::kUvo, kActiveTool);
  const std::size_t downloads = sim.log().CountRequests(sim::Service::kUvo, kDownload);
  try {
    Model model(*robot, kGravity);
    FAIL() << "built a model";
  } catch (const std::logic_error& error) {
    EXPECT_STREQ(error.what(), "[zantic::uvo::Model] Dawnreach is not supported");
  }
  EXPECT_EQ(sim.log().CountRequests(sim::Service::kUvo, kActiveTool), tool_requests);
  EXPECT_EQ(sim.log().CountRequests(sim::Service::kUvo, kDownload), downloads);
}

// Reads the whole file as bytes; a missing file gives an empty string.
std::string ReadText(const std::filesystem::path& path) {
  std::stringstream content;
  content << std::ifstream(path, std::ios::binary).rdbuf();
  return content.str();
}

// The origin texts ("xyz|rpy") of the first joint of each name under "robot".
std::map<std::string, std::string> FirstOrigins(const std::string& urdf) {
  tinyxml2::XMLDocument document;
  EXPECT_EQ(document.Parse(urdf.c_str()), tinyxml2::XML_SUCCESS);
  std::map<std::string, std::string> origins;
  for (const tinyxml2::XMLElement* joint = document.FirstChildElement("robot")->FirstChildElement("joint");
       joint != nullptr; joint = joint->NextSiblingElement("joint")) {
    const tinyxml2::XMLElement* origin = joint->FirstChildElement("origin");
    const char* xyz = origin ? origin->Attribute("xyz") : nullptr;
    const char* rpy = origin ? origin->Attribute("rpy") : nullptr;
    // emplace keeps only the first joint of each name, and "-" marks a missing origin or
    // attribute.
    origins.emplace(joint->Attribute("name"), std::string(xyz ? xyz : "-") + "|" + (rpy ? rpy : "-"));
  }
  return origins;
}

// The synchronisations on copies of the fixture files in a folder of their own.
class FileSync : public ModelAgainstSim {
 protected:
  void SetUp() override {
    ModelAgainstSim::SetUp();
    // The process id keeps the folders of concurrent test processes apart.
    directory_ = std::filesystem::temp_directory_path() / ("zantic_sync_" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory_);
  }
  void TearDown() override {
    std::filesystem::remove_all(directory_);
    ModelAgainstSim::TearDown();
  }

  std::string Copy(const std::string& fixture) const {
    const std::filesystem::path path = directory_ / fixture;
    // copy_file fails if the target exists, so each test copies a fixture at most once; TearDown
    // removes the folder.
    std::filesystem::copy_file(std::filesystem::path(ZANTIC_MODEL_FIXTURES) / fixture, path);
    return path.string();
  }

  std::filesystem::path directory_;
};

TEST_F(FileSync, SyncUrdfCopiesEveryOriginIntoTheFirstJointOfItsName) {
  const std::string path = Copy("sync_template.urdf");
  model_->SyncURDF(path);
  const std::string synced = ReadText(path);
  std::map<std::string, std::string> expected = FirstOrigins(arm7Urdf());
  // camera_joint is not in the arm description, so it keeps its template origin.
  expected.emplace("camera_joint", "0.1 0.1 0.1|0 0 0");
  EXPECT_EQ(FirstOrigins(synced), expected);
  // A later joint with a repeated name keeps its own origin, since only the first is written;
  // limits and the comment must survive too.
  EXPECT_NE(synced.find("<origin xyz=\"4 4 4\" rpy=\"4 4 4\"/>"), std::string::npos);
  EXPECT_NE(synced.find("<limit lower=\"-2.7\" upper=\"2.7\" effort=\"100\" velocity=\"2\"/>"), std::string::npos);
  EXPECT_NE(synced.find("<!-- A user's description of the generic arm, with nominal joint origins. -->"),
            std::string::npos);
  // A single file left in the folder shows the sync left no temporary file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory_), {}), 1);
}

TEST_F(FileSync, SyncKinematicsWritesTheListedJointsWithSeventeenDigits) {
  std::string urdf = arm7Urdf();
  const std::string joint1 = "<origin xyz=\"0.0 0.0 0.155\" rpy=\"0.0 0.0 0.0\"/>";
  // Values chosen for the digit format: 0.1 is written as 0.10000000000000001, 0 as 0 and 1e-3 as
  // 0.001.
  urdf.replace(urdf.find(joint1), joint1.size(), "<origin xyz=\"0.1 0 -0.2\" rpy=\"0 1e-3 -3\"/>");
  sim_->WithState([&](sim::SimState& state) { PutDescription(state, urdf); });
  const std::string path = Copy("sync_template.yaml");
  EXPECT_EQ(model_->SyncKinematicsYAML(path), 2U);
  const std::string synced = ReadText(path);
  EXPECT_NE(synced.find("  joint1:\n    x: 0.10000000000000001\n    y: 0\n    z: -0.20000000000000001\n"
                        "    roll: 0\n    pitch: 0.001\n    yaw: -3\n"),
            std::string::npos)
      << synced;
  const YAML::Node document = YAML::Load(synced);
  // joint7 keeps its extra "comment" key while its numbers come from the description.
  // camera_joint, absent from the description, keeps only its x, and joint2, absent from the
  // template, is not added.
  EXPECT_EQ(document["kinematics"]["joint7"]["comment"].as<std::string>(), "calibrated");
  EXPECT_EQ(document["kinematics"]["joint7"]["x"].as<double>(), 0.065);
  EXPECT_EQ(document["kinematics"]["joint7"]["yaw"].as<double>(), 1.5707963267948966);
  EXPECT_EQ(document["kinematics"]["camera_joint"]["x"].as<double>(), 0.1);
  EXPECT_FALSE(document["kinematics"]["camera_joint"]["y"].IsDefined());
  EXPECT_FALSE(document["kinematics"]["joint2"].IsDefined());
  EXPECT_EQ(document["tolerance"].size(), 2U);
}

TEST_F(FileSync, SyncKinematicsReadsTheSameInACommaDecimalLocale) {
  const std::string reference = Copy("sync_template.yaml");
  model_->SyncKinematicsYAML(reference);
  const std::string localised = (directory_ / "localised.yaml").string();
  std::filesystem::copy_file(std::filesystem::path(ZANTIC_MODEL_FIXTURES) / "sync_template.yaml", localised);
  bool c_locale = false;
  {
    // The comma-decimal locales last only for this scope, and the result must match, byte for
    // byte, the sync done under the default locale.
    const zantic::test::CommaDecimalLocales locales;
    c_locale = locales.cLocale();
    EXPECT_EQ(model_->SyncKinematicsYAML(localised), 2U);
  }
  EXPECT_EQ(ReadText(localised), ReadText(reference));
  if (!c_locale) {
    GTEST_SKIP() << "no C locale with a decimal comma can be made here; only the C++ locale was changed";
  }
}

TEST_F(FileSync, ATemplateOfAnotherUserKeepsItsOwnerGroupAndMode) {
  // An empty reason means files can be given to another user here.
  if (const std::string refused = zantic::test::WhyNoFileCanBeGivenAway(); !refused.empty()) {
    GTEST_SKIP() << refused;
  }
  const zantic::test::UnprivilegedUser user = zantic::test::UnprivilegedUserOf();
  const std::string urdf = Copy("sync_template.urdf");
  const std::string yaml = Copy("sync_template.yaml");
  const std::vector<std::pair<std::string, std::function<void()>>> syncs{
      {urdf, [&] { model_->SyncURDF(urdf); }},
      {yaml, [&] { model_->SyncKinematicsYAML(yaml); }},
  };
  for (const auto& [path, sync] : syncs) {
    const std::string before = ReadText(path);
    // The template belongs to another user with mode 0664; the sync must keep owner, group and
    // mode while changing the content.
    ASSERT_EQ(::chown(path.c_str(), user.uid, user.gid), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0664), 0);
    sync();
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, user.uid) << path;
    EXPECT_EQ(status.st_gid, user.gid) << path;
    EXPECT_EQ(status.st_mode & 07777, 0664U) << path;
    EXPECT_NE(ReadText(path), before) << path << " synchronised";
  }
  // Two files in the folder show no temporary file was left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory_), {}), 2);
}

TEST_F(FileSync, RefusedTemplatesAreNeitherSentForNorTouched) {
  const std::string sequence = Copy("sync_sequence.yaml");
  const std::string no_robot = (directory_ / "no_robot.urdf").string();
  std::ofstream(no_robot) << "<?xml version=\"1.0\"?>\n<model name=\"x\"><joint name=\"joint1\"/></model>\n";
  const std::string no_kinematics = (directory_ / "no_kinematics.yaml").string();
  std::ofstream(no_kinematics) << "robot: my_arm\n";
  const std::string scalar = (directory_ / "scalar.yaml").string();
  std::ofstream(scalar) << "just text\n";
  const std::string broken = (directory_ / "broken.yaml").string();
  std::ofstream(broken) << "kinematics: [unclosed\n";
  const std::string missing = (directory_ / "missing.urdf").string();
  const std::string missing_yaml = (directory_ / "missing.yaml").string();
  // Cut at its zero byte, each path would name a good template.
  const std::string zero(1, '\0');
  const std::string good_urdf = Copy("sync_template.urdf") + zero + ".x";
  const std::string good_yaml = Copy("sync_template.yaml") + zero + ".x";
  const std::string kinematics_tag = "[zantic::uvo::Model::SyncKinematicsYAML] ";
  struct Case {
    std::function<void()> call;
    std::string path;
    std::string message;
  };
  const std::vector<Case> cases{
      {[&] { model_->SyncKinematicsYAML(sequence); }, sequence,
       kinematics_tag + "The <kinematics> root node of the template YAML is not a map"},
      {[&] { model_->SyncKinematicsYAML(no_kinematics); }, no_kinematics,
       kinematics_tag + "Missing <kinematics> root node in the template YAML"},
      {[&] { model_->SyncKinematicsYAML(scalar); }, scalar,
       kinematics_tag + "Missing <kinematics> root node in the template YAML"},
      {[&] { model_->SyncKinematicsYAML(broken); }, broken,
       kinematics_tag + "Failed to load template YAML at [" + broken + "]"},
      {[&] { model_->SyncKinematicsYAML(missing_yaml); }, missing_yaml,
       kinematics_tag + "Failed to load template YAML at [" + missing_yaml + "]"},
      {[&] { model_->SyncURDF(no_robot); }, no_robot,
       "[zantic::uvo::Model::SyncURDF] Failed to find <robot> element in template URDF at [" + no_robot + "]"},
      {[&] { model_->SyncURDF(missing); }, missing,
       "[zantic::uvo::Model::SyncURDF] Failed to load template URDF at [" + missing + "]"},
      {[&] { model_->SyncURDF(good_urdf); }, good_urdf,
       "[zantic::uvo::Model::SyncURDF] Input parameter [template_urdf_path] contains a zero byte"},
      {[&] { model_->SyncKinematicsYAML(good_yaml); }, good_yaml,
       kinematics_tag + "Input parameter [template_yaml_path] contains a zero byte"},
  };
  // For every refused template, no description is requested, and the file neither appears,
  // disappears nor changes.
  for (const Case& c : cases) {
    const bool exists = std::filesystem::exists(c.path);
    const std::string before = exists ? ReadText(c.path) : "";
    const std::size_t asked = Requests(kDownload).size();
    try {
      c.call();
      ADD_FAILURE() << "accepted " << c.path;
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(error.what(), c.message);
    }
    EXPECT_EQ(Requests(kDownload).size(), asked) << c.path;
    EXPECT_EQ(std::filesystem::exists(c.path), exists);
    if (exists) {
      EXPECT_EQ(ReadText(c.path), before) << c.path;
    }
  }
}

TEST_F(FileSync, FailuresAfterTheTemplateWasReadLeaveItUntouched) {
  const std::string urdf = Copy("sync_template.urdf");
  const std::string yaml = Copy("sync_template.yaml");
  const std::string urdf_before = ReadText(urdf);
  const std::string yaml_before = ReadText(yaml);
  const auto expect_refused = [&](const std::string& urdf_message, const std::string& yaml_message) {
    try {
      model_->SyncURDF(urdf);
      ADD_FAILURE() << "SyncURDF accepted";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(error.what(), "[zantic::uvo::Model::SyncURDF] " + urdf_message);
    }
    try {
      model_->SyncKinematicsYAML(yaml);
      ADD_FAILURE() << "SyncKinematicsYAML accepted";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(error.what(), "[zantic::uvo::Model::SyncKinematicsYAML] " + yaml_message);
    }
    EXPECT_EQ(ReadText(urdf), urdf_before);
    EXPECT_EQ(ReadText(yaml), yaml_before);
  };
  // Failure cases in turn: the download fails, the XML is cut short, there is no <robot> root, and
  // an element has too many attributes.
  sim_->faults(sim::Service::kUvo).SetFailure(kDownload, true);
  expect_refused("Failed to obtain URDF from server", "Failed to obtain URDF from server");
  sim_->faults(sim::Service::kUvo).Clear();
  sim_->WithState([](sim::SimState& state) { PutDescription(state, "<robot><joint"); });
  expect_refused("Failed to parse the URDF obtained from server", "Failed to parse the URDF obtained from server");
  sim_->WithState([](sim::SimState& state) { PutDescription(state, "<model><joint name='joint1'/></model>"); });
  expect_refused("Failed to find <robot> element in URDF", "Failed to find <robot> element in URDF");
  // 20000 attributes on a start tag, then on an end tag, both exceed the limit of 64 named in the
  // message.
  const std::string many = "The URDF obtained from server has an element with more than [64] attributes";
  for (const std::string& extra : {elementWithAttributes(20000), endTagWithAttributes(20000)}) {
    sim_->WithState([&](sim::SimState& state) { PutDescription(state, arm7UrdfAnd(extra)); });
    expect_refused(many, many);
  }
  std::string short_origin = arm7Urdf();
  // joint7's rpy is cut to two numbers; only the kinematics sync is checked against it.
  const std::string joint7 = "rpy=\"1.5707963267948966 0.0 1.5707963267948966\"";
  short_origin.replace(short_origin.find(joint7), joint7.size(), "rpy=\"1.5707963267948966 0.0\"");
  sim_->WithState([&](sim::SimState& state) { PutDescription(state, short_origin); });
  try {
    model_->SyncKinematicsYAML(yaml);
    ADD_FAILURE() << "accepted two numbers";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(),
                 "[zantic::uvo::Model::SyncKinematicsYAML] The origin of joint [joint7] does not hold three numbers "
                 "in <rpy>");
  }
  EXPECT_EQ(ReadText(yaml), yaml_before);
}

}  // namespace
}  // namespace zantic::uvo
