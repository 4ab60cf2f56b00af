/*
 * Builds a rigid-body model of the connected robot and answers kinematic and dynamic queries on
 * it. Reload downloads the tool parameters and the robot description and replaces state_. Update
 * writes joint positions and velocities and runs forward kinematics. The query methods read the
 * configuration that Update last computed, all under the recursive mutex. The reachability and
 * score queries go to the server without the lock. The sync methods copy the downloaded origins
 * into template files.
 */
#include "model/model_impl.hpp"

#include <tinyxml2.h>
#include <yaml-cpp/yaml.h>

#include <optional>
#include <stdexcept>

#include "base/description_reader.hpp"
#include "base/file_replacement.hpp"
#include "base/logger.hpp"
#include "model/configuration_score.hpp"
#include "model/description_sync.hpp"
#include "model/rbd/kinematics.hpp"
#include "robot/argument_checks.hpp"
#include "robot/command_conversion.hpp"
#include "robot/request_errors.hpp"
#include "robot/robot_impl.hpp"

namespace zantic::uvo {

using uvo_impl::RequireReply;
using uvo_impl::Tagged;

namespace {

// The tool name for which no tool payload is attached.
constexpr const char* kFlange = "Flange";

void RequireSize(const std::vector<double>& values, int dof, const char* name, const char* scope) {
  // Both sizes are compared as size_t, so a negative `dof` is never passed on.
  uvo_impl::RequireDoFSize(values.size(), static_cast<std::size_t>(dof), scope, name);
}

// The refusal of a description without element "robot"; `what` says which.
std::string NoRobotElement(const char* scope, const std::string& what) {
  return Tagged(scope, "Failed to find <robot> element in " + what);
}

// The element "robot" of the parsed template; std::invalid_argument when it
// has none.
tinyxml2::XMLElement& TemplateRobotElement(tinyxml2::XMLDocument& document, const char* scope,
                                           const std::string& path) {
  // Only a top-level "robot" element counts.
  tinyxml2::XMLElement* robot = document.FirstChildElement("robot");
  if (robot == nullptr) {
    throw std::invalid_argument(NoRobotElement(scope, "template URDF at [" + path + "]"));
  }
  return *robot;
}

// The template YAML at `path`; std::invalid_argument when it cannot be read.
YAML::Node LoadTemplateYaml(const std::string& path, const char* scope) {
  try {
    // An unreadable file and malformed YAML both throw YAML exceptions, and both become the same
    // invalid_argument.
    return YAML::LoadFile(path);
  } catch (const YAML::Exception&) {
    throw std::invalid_argument(Tagged(scope, "Failed to load template YAML at [" + path + "]"));
  }
}

}  // namespace

Model::Impl::Impl(const Robot& robot, const Robot::Impl* robot_impl, const Eigen::Vector3d& gravity)
    : access_(uvo_impl::AccessRobot(robot, robot_impl, "Model")), gravity_(gravity) {
  if (robot_impl->model() == Robot::Impl::RobotModel::DAWNREACH) {
    throw std::logic_error(Tagged("Model", "Dawnreach is not supported"));
  }
  Reload();
}

void Model::Impl::Reload() {
  // The lock is held over both downloads, so queries wait until the reload ends.
  std::lock_guard lock(mutex_);
  base::Logger& logger = base::Logger::instance();
  std::string tool_name;
  ToolParams tool_params;
  // The tool parameters are fetched before the description; a failure here throws before anything
  // is downloaded.
  if (!access_.client->operations_rpc.RequestToolParams("", tool_name, tool_params).first) {
    throw std::runtime_error(Tagged("Model", "Failed to sync tool model data from server"));
  }
  logger.Debug("[zantic::uvo::Model::Reload] Synced tool model data from server");
  std::string urdf;
  if (!GetUrdfContent(urdf).first) {
    throw std::runtime_error(Tagged("Model", "Failed to sync robot model data from server"));
  }
  logger.Debug("[zantic::uvo::Model::Reload] Synced robot model data from server");

  std::optional<uvo_impl::ToolPayload> tool;
  // Any other tool name attaches the tool's mass, inertia and TCP to the model.
  if (tool_name != kFlange) {
    tool = uvo_impl::PayloadOf(tool_params);
  }
  // The robot's reported DoF is the count the description's moving joints must match.
  const auto dof = static_cast<std::uint32_t>(access_.robot->info().DoF);
  // state_ is assigned only after BuildModelState returns, so a failed reload keeps the previous
  // model.
  state_ = uvo_impl::BuildModelState(urdf, dof, gravity_, tool);
  logger.Debug(tool ? "[zantic::uvo::Model] Robot tool detected, including new tool model"
                    : "[zantic::uvo::Model] No end-effector tool installed");
  logger.Debug("[zantic::uvo::Model] Reload complete");
}

uvo_impl::RpcResult Model::Impl::GetUrdfContent(std::string& content) const {
  std::vector<std::uint8_t> bytes;
  uvo_impl::RpcResult result = uvo_impl::DownloadRobotDescription(access_, bytes);
  // `content` is assigned only on success, so it stays unchanged on failure.
  if (result.first) {
    content.assign(bytes.begin(), bytes.end());
  }
  return result;
}

const tinyxml2::XMLElement& Model::Impl::DownloadRobotElement(tinyxml2::XMLDocument& document,
                                                               const char* scope) const {
  std::string content;
  if (!GetUrdfContent(content).first) {
    throw std::runtime_error(Tagged(scope, "Failed to obtain URDF from server"));
  }
  // The returned element lives inside `document`, so the caller's document must outlive the
  // reference.
  return base::RequireRobotElement(document, content,
                                   {.tag = Tagged(scope, ""),
                                    .not_xml = Tagged(scope, "Failed to parse the URDF obtained from server"),
                                    .no_robot = NoRobotElement(scope, "URDF")});
}

int Model::Impl::BodyOf(const std::string& link_name, const char* scope) const {
  // This index also selects the body's entry in jacobians and bodyPosW, because ModelState builds
  // both in body order.
  const auto& bodies = state_->multibody.bodyIndexByName();
  const auto found = bodies.find(link_name);
  if (found == bodies.end()) {
    throw std::invalid_argument(Tagged(scope, "The specified link [" + link_name + "] does not exist"));
  }
  return found->second;
}

void Model::Impl::Update(const std::vector<double>& positions, const std::vector<double>& velocities) {
  std::lock_guard lock(mutex_);
  uvo_impl::ModelState& state = *state_;
  // Both sizes are checked before any value is written, so a bad call leaves the configuration
  // unchanged.
  RequireSize(positions, state.multibody.nrDof(), "positions", "Model::Update");
  RequireSize(velocities, state.multibody.nrDof(), "velocities", "Model::Update");
  // Entry i of each vector goes to slot `position` of joint `joint`. For example, the mapping (1,
  // 0) puts positions[0] into q[1][0].
  for (std::size_t i = 0; i < state.coordinates.size(); ++i) {
    const auto [joint, position] = state.coordinates[i];
    state.configuration.q[joint][position] = positions[i];
    state.configuration.alpha[joint][position] = velocities[i];
  }
  // Kinematics runs before velocity, as in BuildModelState.
  uvo_impl::rbd::forwardKinematics(state.multibody, state.configuration);
  uvo_impl::rbd::forwardVelocity(state.multibody, state.configuration);
}

Eigen::MatrixXd Model::Impl::FullJacobian(const std::string& link_name, const char* scope, bool derivative) {
  std::lock_guard lock(mutex_);
  uvo_impl::ModelState& state = *state_;
  // One Jacobian object per body is kept and reused across calls.
  uvo_impl::rbd::Jacobian& jacobian = state.jacobians[BodyOf(link_name, scope)];
  const Eigen::MatrixXd& path = derivative ? jacobian.jacobianDot(state.multibody, state.configuration)
                                           : jacobian.jacobian(state.multibody, state.configuration);
  Eigen::MatrixXd result;
  // fullJacobian spreads the path Jacobian over every degree of freedom of the multibody.
  jacobian.fullJacobian(state.multibody, path, result);
  return result;
}

Eigen::MatrixXd Model::Impl::Jacobian(const std::string& link_name) {
  return FullJacobian(link_name, "Model::J", false);
}

Eigen::MatrixXd Model::Impl::JacobianDot(const std::string& link_name) {
  return FullJacobian(link_name, "Model::dJ", true);
}

Eigen::Isometry3d Model::Impl::Pose(const std::string& link_name) {
  std::lock_guard lock(mutex_);
  const uvo_impl::rbd::PTransform& pose = state_->configuration.bodyPosW[BodyOf(link_name, "Model::T")];
  Eigen::Isometry3d result = Eigen::Isometry3d::Identity();
  // PTransform stores the rotation transposed against Eigen's convention, as AttachTool's
  // construction also shows; transposing it back gives the link's orientation in the world frame.
  result.linear() = pose.rotation().transpose();
  result.translation() = pose.translation();
  return result;
}

Eigen::MatrixXd Model::Impl::MassMatrix() {
  std::lock_guard lock(mutex_);
  // H is recomputed on every call from the current configuration.
  state_->dynamics.computeH(state_->multibody, state_->configuration);
  return state_->dynamics.H();
}

Eigen::MatrixXd Model::Impl::CoriolisMatrix() {
  std::lock_guard lock(mutex_);
  return state_->coriolis.coriolis(state_->multibody, state_->configuration);
}

Eigen::VectorXd Model::Impl::GravityForce() {
  std::lock_guard lock(mutex_);
  state_->dynamics.computeG(state_->multibody, state_->configuration);
  return state_->dynamics.G();
}

Eigen::VectorXd Model::Impl::CoriolisForce() {
  std::lock_guard lock(mutex_);
  uvo_impl::rbd::ForwardDynamics& dynamics = state_->dynamics;
  dynamics.computeC(state_->multibody, state_->configuration);
  dynamics.computeG(state_->multibody, state_->configuration);
  // The vector from computeC holds gravity as well, so subtracting G leaves only the
  // velocity-dependent terms.
  return dynamics.C() - dynamics.G();
}

std::vector<std::string> Model::Impl::LinkNames() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  // Names come in body order, and include "tool" when a tool is attached.
  names.reserve(state_->multibody.bodies().size());
  for (const uvo_impl::rbd::Body& body : state_->multibody.bodies()) {
    names.push_back(body.name());
  }
  return names;
}

std::pair<bool, std::vector<double>> Model::Impl::reachable(const std::array<double, 7>& pose,
                                                            const std::vector<double>& seed_positions,
                                                            bool flag) const {
  constexpr const char* kScope = "Model::reachable";
  // The robot's DoF is used here instead of the model state, so this query never touches state_ or
  // the lock.
  RequireSize(seed_positions, static_cast<int>(access_.robot->info().DoF), "seed_positions", kScope);
  std::array<float, 7> wire_pose{};
  // The pose and seed are converted to floats for the wire, each checked under this scope.
  uvo_impl::AssignWireFloats(wire_pose, pose, kScope, "pose");
  const std::vector<float> wire_seed = uvo_impl::WireFloatList(seed_positions, kScope, "seed_positions");
  std::pair<bool, std::vector<double>> result{false, {}};
  // RequireReply throws on a failed request; otherwise the server's answer is in `result`.
  RequireReply(access_.client->operations_rpc.RequestReachable(wire_pose, wire_seed, flag, result), kScope);
  return result;
}

std::pair<double, double> Model::Impl::configuration_score() const {
  std::array<double, 3> first{};
  std::array<double, 3> second{};
  RequireReply(access_.client->qel_data_rpc.RequestConfigurationScore(first, second), "Model::configuration_score");
  // Only the third value of each reply is used.
  return uvo_impl::ConfigurationScore(first[2], second[2]);
}

void Model::Impl::SyncURDF(const std::string& template_urdf_path) const {
  constexpr const char* kScope = "Model::SyncURDF";
  // A zero byte would cut the path short once it passes through c_str.
  uvo_impl::RequireNoZeroByte(template_urdf_path, kScope, "template_urdf_path");
  tinyxml2::XMLDocument template_document;
  // The template is loaded and checked before the download, so a bad template fails without any
  // request to the server.
  if (template_document.LoadFile(template_urdf_path.c_str()) != tinyxml2::XML_SUCCESS) {
    throw std::invalid_argument(Tagged(kScope, "Failed to load template URDF at [" + template_urdf_path + "]"));
  }
  tinyxml2::XMLElement& template_robot = TemplateRobotElement(template_document, kScope, template_urdf_path);
  tinyxml2::XMLDocument robot_document;
  const tinyxml2::XMLElement& robot = DownloadRobotElement(robot_document, kScope);
  // Only the in-memory template changes; the file is replaced below.
  uvo_impl::CopyJointOrigins(robot, template_robot);
  // A null file prints to memory; false selects indented rather than compact output.
  tinyxml2::XMLPrinter printer(nullptr, false);
  template_document.Print(&printer);
  // CStrSize counts the terminating zero, hence the minus one.
  if (!base::ReplaceFile(template_urdf_path, std::string_view(printer.CStr(), printer.CStrSize() - 1))) {
    throw std::runtime_error(Tagged(kScope, "Failed to save updated URDF to [" + template_urdf_path + "]"));
  }
}

std::uint64_t Model::Impl::SyncKinematicsYAML(const std::string& template_yaml_path) const {
  constexpr const char* kScope = "Model::SyncKinematicsYAML";
  uvo_impl::RequireNoZeroByte(template_yaml_path, kScope, "template_yaml_path");
  const YAML::Node document = LoadTemplateYaml(template_yaml_path, kScope);
  if (!document.IsMap() || !document["kinematics"].IsDefined()) {
    throw std::invalid_argument(Tagged(kScope, "Missing <kinematics> root node in the template YAML"));
  }
  // YAML nodes share their data, so writes through `kinematics` reach `document`, which is emitted
  // below.
  YAML::Node kinematics = document["kinematics"];
  if (!kinematics.IsMap()) {
    throw std::invalid_argument(Tagged(kScope, "The <kinematics> root node of the template YAML is not a map"));
  }
  tinyxml2::XMLDocument robot_document;
  const tinyxml2::XMLElement& robot = DownloadRobotElement(robot_document, kScope);
  const std::uint64_t count = uvo_impl::WriteJointOrigins(robot, kinematics, kScope);
  YAML::Emitter emitter;
  emitter << document;
  // Whether emitting or writing failed, the error is the same. When WriteJointOrigins throws, the
  // file is left as it was.
  if (!emitter.good() || !base::ReplaceFile(template_yaml_path, std::string_view(emitter.c_str(), emitter.size()))) {
    throw std::runtime_error(Tagged(kScope, "Failed to save updated YAML to [" + template_yaml_path + "]"));
  }
  return count;
}

}  // namespace zantic::uvo
