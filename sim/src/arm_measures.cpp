/*
 * Inverse kinematics and manipulability measures on the state's arm chain. ReachPose turns a TCP
 * target into a flange target and iterates damped least squares from the seed, clamping to joint
 * limits. ConfigurationMeasures takes singular values of the Jacobian's linear and angular rows at
 * the current joints. Both treat the last dof entries of a position vector as the arm and the
 * leading ones as external axes, and both return nothing without a chain.
 */
#include "zantic/sim/arm_measures.hpp"

#include <Eigen/SVD>
#include <algorithm>

#include "zantic/sim/arm_poses.hpp"

namespace zantic::sim {
namespace {

constexpr int kIterations = 300;
constexpr double kDamping = 0.05;
constexpr double kTolerance = 1e-6;

// Position error and rotation vector from `current` to `target`.
Eigen::Matrix<double, 6, 1> ErrorOf(const Eigen::Isometry3d& current, const Eigen::Isometry3d& target) {
  // This is the rotation carrying current onto target in the base frame; angle times axis is its
  // rotation vector, with the angle in [0, π].
  const Eigen::AngleAxisd turn(target.linear() * current.linear().transpose());
  Eigen::Matrix<double, 6, 1> error;
  error << target.translation() - current.translation(), turn.angle() * turn.axis();
  return error;
}

}  // namespace

std::optional<Reach> ReachPose(const SimState& state, const std::array<double, 7>& pose,
                               const std::vector<double>& seed) {
  const ArmChain* arm = state.arm();
  if (arm == nullptr) {
    return std::nullopt;
  }
  // Removing the active tool's offset gives where the flange must be for the TCP to land on pose.
  const Eigen::Isometry3d flange_target = TransformOf(pose) * TransformOf(state.tools.active().tcp_pose).inverse();
  const std::size_t external = seed.size() - static_cast<std::size_t>(arm->dof());
  Eigen::VectorXd q = Eigen::Map<const Eigen::VectorXd>(seed.data() + external, arm->dof());
  Reach reach;
  for (int iteration = 0; iteration < kIterations && !reach.reachable; ++iteration) {
    const Eigen::Matrix<double, 6, 1> error = ErrorOf(arm->TipPose(q), flange_target);
    if (error.norm() < kTolerance) {
      reach.reachable = true;
      break;
    }
    const Eigen::MatrixXd jacobian = arm->TipJacobian(q);
    const Eigen::Matrix<double, 6, 6> damped =
        jacobian * jacobian.transpose() + kDamping * kDamping * Eigen::Matrix<double, 6, 6>::Identity();
    // Δq = Jᵀ(JJᵀ + λ²I)⁻¹e; the λ² term keeps the 6×6 system solvable and the steps bounded near
    // singular poses.
    q += jacobian.transpose() * damped.ldlt().solve(error);
    for (int joint = 0; joint < arm->dof(); ++joint) {
      const std::size_t limit = external + static_cast<std::size_t>(joint);
      // Limits are indexed past the external axes, so q_min and q_max hold one entry per external
      // axis and arm joint.
      q[joint] = std::clamp(q[joint], state.options().q_min[limit], state.options().q_max[limit]);
    }
  }
  // Positions are returned even when the pose is not reached after 300 iterations, so callers must
  // check reach.reachable.
  reach.positions.assign(seed.begin(), seed.begin() + static_cast<std::ptrdiff_t>(external));
  reach.positions.insert(reach.positions.end(), q.data(), q.data() + q.size());
  return reach;
}

std::optional<std::array<float, 8>> ConfigurationMeasures(const SimState& state) {
  const ArmChain* arm = state.arm();
  if (arm == nullptr) {
    return std::nullopt;
  }
  const std::vector<double>& positions = state.joints.positions();
  const Eigen::MatrixXd jacobian = arm->TipJacobian(
      Eigen::Map<const Eigen::VectorXd>(positions.data() + positions.size() - arm->dof(), arm->dof()));
  const Eigen::Vector3d linear = Eigen::JacobiSVD<Eigen::MatrixXd>(jacobian.topRows(3)).singularValues();
  const Eigen::Vector3d angular = Eigen::JacobiSVD<Eigen::MatrixXd>(jacobian.bottomRows(3)).singularValues();
  // Entries 0 and 1 stay zero; 2–4 hold the linear and 5–7 the angular singular values, largest
  // first.
  std::array<float, 8> measures{};
  for (int i = 0; i < 3; ++i) {
    measures[2 + i] = static_cast<float>(linear[i]);
    measures[5 + i] = static_cast<float>(angular[i]);
  }
  return measures;
}

}  // namespace zantic::sim
