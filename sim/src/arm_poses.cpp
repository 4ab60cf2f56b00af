/*
 * Computes the flange and TCP poses reported for the arm, as a position plus a w-first quaternion.
 * In Cartesian modes, or without a chain, the stored tcp_pose is authoritative and the flange is
 * found by removing the active tool. Otherwise forward kinematics of the arm joints gives the
 * flange, and adding the tool gives the TCP.
 */
#include "zantic/sim/arm_poses.hpp"

namespace zantic::sim {

bool IsCartesianMode(std::int32_t mode) {
  return mode == modes::kRtCartesianMotionForce || mode == modes::kNrtCartesianMotionForce ||
         mode == modes::kNrtSuperPrimitive;
}

PoseValues PoseValuesOf(const Eigen::Isometry3d& transform) {
  Eigen::Quaterniond rotation(transform.linear());
  // q and −q are the same rotation; keeping w ≥ 0 stops the reported sign from flipping between
  // calls.
  if (rotation.w() < 0.0) {
    rotation.coeffs() = -rotation.coeffs();
  }
  const Eigen::Vector3d& position = transform.translation();
  return {position.x(), position.y(), position.z(), rotation.w(), rotation.x(), rotation.y(), rotation.z()};
}

std::array<float, 7> ToFloats(const PoseValues& pose) {
  std::array<float, 7> floats{};
  for (std::size_t i = 0; i < pose.size(); ++i) {
    floats[i] = static_cast<float>(pose[i]);
  }
  return floats;
}

ArmPoses PosesOf(const SimState& state) {
  const Eigen::Isometry3d tool = TransformOf(state.tools.active().tcp_pose);
  const ArmChain* arm = state.arm();
  if (IsCartesianMode(state.mode()) || arm == nullptr) {
    const Eigen::Isometry3d tcp = TransformOf(state.tcp_pose);
    return {PoseValuesOf(tcp * tool.inverse()), PoseValuesOf(tcp)};
  }
  const std::vector<double>& positions = state.joints.positions();
  const Eigen::Isometry3d flange = arm->TipPose(
      Eigen::Map<const Eigen::VectorXd>(positions.data() + positions.size() - arm->dof(), arm->dof()));
  return {PoseValuesOf(flange), PoseValuesOf(flange * tool)};
}

}  // namespace zantic::sim
