#include "zantic/sim/arm_measures.hpp"

#include <Eigen/Geometry>
#include <Eigen/SVD>
#include <algorithm>
#include <exception>

#include "model/rbd/jacobian.hpp"
#include "model/rbd/kinematics.hpp"
#include "model/rbd/urdf_parser.hpp"

namespace zantic::sim {
namespace {

namespace rbd = uvo_impl::rbd;

constexpr const char* kFlange = "flange";
constexpr int kIterations = 300;
constexpr double kDamping = 0.05;
constexpr double kTolerance = 1e-6;

// The arm as its own description builds it, positioned by arm joint.
class Arm {
 public:
  explicit Arm(rbd::parsers::ParserResult parsed)
      : parsed_(std::move(parsed)), flange_(parsed_.mb, kFlange), jacobian_(6, parsed_.mb.nrDof()) {}

  int dof() const { return parsed_.mb.nrDof(); }

  void Position(const Eigen::VectorXd& q) {
    const rbd::MultiBody& mb = parsed_.mb;
    for (int joint = 0; joint < mb.nrJoints(); ++joint) {
      if (mb.joint(joint).dof() > 0) {
        parsed_.mbc.q[joint][0] = q[mb.jointPosInDof(joint)];
      }
    }
    rbd::forwardKinematics(mb, parsed_.mbc);
  }

  // Flange pose in the base frame.
  Eigen::Isometry3d Flange() const {
    const rbd::PTransform& pose = parsed_.mbc.bodyPosW[parsed_.mb.bodyIndexByName(kFlange)];
    Eigen::Isometry3d result = Eigen::Isometry3d::Identity();
    result.linear() = pose.rotation().transpose();
    result.translation() = pose.translation();
    return result;
  }

  const Eigen::MatrixXd& Jacobian() {
    flange_.fullJacobian(parsed_.mb, flange_.jacobian(parsed_.mb, parsed_.mbc), jacobian_);
    return jacobian_;
  }

 private:
  rbd::parsers::ParserResult parsed_;
  rbd::Jacobian flange_;
  Eigen::MatrixXd jacobian_;
};

std::optional<Arm> ArmOf(const SimState& state) {
  const std::vector<std::uint8_t>* file = state.descriptions.Find(state.options().serial_number + ".urdf");
  if (file == nullptr) {
    return std::nullopt;
  }
  try {
    Arm arm(rbd::parsers::from_urdf(std::string(file->begin(), file->end())));
    if (arm.dof() != state.options().arm_joints) {
      return std::nullopt;
    }
    return arm;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

Eigen::Isometry3d PoseOf(double x, double y, double z, double qw, double qx, double qy, double qz) {
  Eigen::Isometry3d pose = Eigen::Isometry3d::Identity();
  pose.linear() = Eigen::Quaterniond(qw, qx, qy, qz).normalized().toRotationMatrix();
  pose.translation() = Eigen::Vector3d(x, y, z);
  return pose;
}

// Position error and rotation vector from `current` to `target`.
Eigen::Matrix<double, 6, 1> ErrorOf(const Eigen::Isometry3d& current, const Eigen::Isometry3d& target) {
  const Eigen::AngleAxisd turn(target.linear() * current.linear().transpose());
  Eigen::Matrix<double, 6, 1> error;
  error << target.translation() - current.translation(), turn.angle() * turn.axis();
  return error;
}

}  // namespace

std::optional<Reach> ReachPose(const SimState& state, const std::array<double, 7>& pose,
                               const std::vector<double>& seed) {
  std::optional<Arm> arm = ArmOf(state);
  if (!arm) {
    return std::nullopt;
  }
  const auto& tcp = state.tools.active().tcp_pose;
  const Eigen::Isometry3d flange_target =
      PoseOf(pose[0], pose[1], pose[2], pose[3], pose[4], pose[5], pose[6]) *
      PoseOf(tcp[0], tcp[1], tcp[2], tcp[3], tcp[4], tcp[5], tcp[6]).inverse();
  const std::size_t external = seed.size() - static_cast<std::size_t>(arm->dof());
  Eigen::VectorXd q = Eigen::Map<const Eigen::VectorXd>(seed.data() + external, arm->dof());
  Reach reach;
  for (int iteration = 0; iteration < kIterations && !reach.reachable; ++iteration) {
    arm->Position(q);
    const Eigen::Matrix<double, 6, 1> error = ErrorOf(arm->Flange(), flange_target);
    if (error.norm() < kTolerance) {
      reach.reachable = true;
      break;
    }
    const Eigen::MatrixXd& jacobian = arm->Jacobian();
    const Eigen::Matrix<double, 6, 6> damped =
        jacobian * jacobian.transpose() + kDamping * kDamping * Eigen::Matrix<double, 6, 6>::Identity();
    q += jacobian.transpose() * damped.ldlt().solve(error);
    for (int joint = 0; joint < arm->dof(); ++joint) {
      const std::size_t limit = external + static_cast<std::size_t>(joint);
      q[joint] = std::clamp(q[joint], state.options().q_min[limit], state.options().q_max[limit]);
    }
  }
  reach.positions.assign(seed.begin(), seed.begin() + static_cast<std::ptrdiff_t>(external));
  reach.positions.insert(reach.positions.end(), q.data(), q.data() + q.size());
  return reach;
}

std::optional<std::array<float, 8>> ConfigurationMeasures(const SimState& state) {
  std::optional<Arm> arm = ArmOf(state);
  if (!arm) {
    return std::nullopt;
  }
  const std::vector<double>& positions = state.joints.positions();
  arm->Position(Eigen::Map<const Eigen::VectorXd>(positions.data() + positions.size() - arm->dof(), arm->dof()));
  const Eigen::MatrixXd& jacobian = arm->Jacobian();
  const Eigen::Vector3d linear = Eigen::JacobiSVD<Eigen::MatrixXd>(jacobian.topRows(3)).singularValues();
  const Eigen::Vector3d angular = Eigen::JacobiSVD<Eigen::MatrixXd>(jacobian.bottomRows(3)).singularValues();
  std::array<float, 8> measures{};
  for (int i = 0; i < 3; ++i) {
    measures[2 + i] = static_cast<float>(linear[i]);
    measures[5 + i] = static_cast<float>(angular[i]);
  }
  return measures;
}

}  // namespace zantic::sim
