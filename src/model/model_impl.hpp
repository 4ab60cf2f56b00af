#pragma once

#include <Eigen/Core>
#include <Eigen/Geometry>
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "model/model_state.hpp"
#include "peripherals/robot_access.hpp"
#include "zantic/uvo/model.hpp"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

namespace zantic::uvo {

// The model's state and every operation on it. The recursive mutex guards
// the state; the remote queries and the file synchronisation do not take it.
class ZANTIC_UVO_HIDDEN Model::Impl {
 public:
  // The construction checks in order (no robot implementation, no client,
  // a Dawnreach), then the first reload.
  Impl(const Robot& robot, const Robot::Impl* robot_impl, const Eigen::Vector3d& gravity);
  virtual ~Impl() = default;

  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  void Reload();

  void Update(const std::vector<double>& positions, const std::vector<double>& velocities);
  Eigen::MatrixXd Jacobian(const std::string& link_name);
  Eigen::MatrixXd JacobianDot(const std::string& link_name);
  Eigen::Isometry3d Pose(const std::string& link_name);
  Eigen::MatrixXd MassMatrix();
  Eigen::MatrixXd CoriolisMatrix();
  Eigen::VectorXd GravityForce();
  Eigen::VectorXd CoriolisForce();
  std::vector<std::string> LinkNames() const;

  std::pair<bool, std::vector<double>> reachable(const std::array<double, 7>& pose,
                                                 const std::vector<double>& seed_positions, bool flag) const;
  std::pair<double, double> configuration_score() const;

  void SyncURDF(const std::string& template_urdf_path) const;
  std::uint64_t SyncKinematicsYAML(const std::string& template_yaml_path) const;

 private:
  // Downloads the robot's description "<serial number>.urdf" into `content`:
  // (true, "") on success, (false, the download's message) otherwise, with
  // `content` unchanged.
  uvo_impl::RpcResult GetUrdfContent(std::string& content) const;

  // Downloads the robot's description and reads it into `document` through
  // the one reader of a robot's description (base::RequireRobotElement, whose
  // bounds are checked before the text is parsed); returns its element
  // "robot". Throws std::runtime_error tagged with `scope` on failure.
  const tinyxml2::XMLElement& DownloadRobotElement(tinyxml2::XMLDocument& document, const char* scope) const;

  // The Jacobian of `link_name` (its time derivative when `derivative`) over
  // every degree of freedom; the lookup fails tagged with `scope`.
  Eigen::MatrixXd FullJacobian(const std::string& link_name, const char* scope, bool derivative);

  // The body of `link_name`; std::invalid_argument tagged with `scope` when
  // there is none.
  int BodyOf(const std::string& link_name, const char* scope) const;

  uvo_impl::RobotAccess access_;
  Eigen::Vector3d gravity_;
  std::unique_ptr<uvo_impl::ModelState> state_;
  mutable std::recursive_mutex mutex_;
};

}  // namespace zantic::uvo
