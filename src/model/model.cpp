/*
 * Each method of the public Model forwards to its Impl, which holds the model state, the lock and
 * the robot connection. Construction downloads and builds the model, so it can throw.
 */
#include "zantic/uvo/model.hpp"

#include "model/model_impl.hpp"

namespace zantic::uvo {

// The robot's own Impl is handed over. Impl checks it, rejects a Dawnreach and runs the first
// Reload.
Model::Model(const Robot& robot, const Eigen::Vector3d& gravity)
    : pimpl_(std::make_unique<Impl>(robot, robot.pimpl_.get(), gravity)) {}

Model::~Model() = default;

void Model::Reload() { pimpl_->Reload(); }

void Model::Update(const std::vector<double>& positions, const std::vector<double>& velocities) {
  pimpl_->Update(positions, velocities);
}

Eigen::MatrixXd Model::J(const std::string& link_name) { return pimpl_->Jacobian(link_name); }

Eigen::MatrixXd Model::dJ(const std::string& link_name) { return pimpl_->JacobianDot(link_name); }

Eigen::Isometry3d Model::T(const std::string& link_name) { return pimpl_->Pose(link_name); }

Eigen::MatrixXd Model::M() { return pimpl_->MassMatrix(); }

Eigen::MatrixXd Model::C() { return pimpl_->CoriolisMatrix(); }

Eigen::VectorXd Model::g() { return pimpl_->GravityForce(); }

// CoriolisForce returns C minus G, so the gravity terms are left out.
Eigen::VectorXd Model::c() { return pimpl_->CoriolisForce(); }

std::vector<std::string> Model::link_names() const { return pimpl_->LinkNames(); }

std::pair<bool, std::vector<double>> Model::reachable(const std::array<double, 7>& pose,
                                                      const std::vector<double>& seed_positions, bool flag) const {
  return pimpl_->reachable(pose, seed_positions, flag);
}

std::pair<double, double> Model::configuration_score() const { return pimpl_->configuration_score(); }

// Both sync methods download the robot's description and rewrite the template file at the given
// path.
void Model::SyncURDF(const std::string& template_urdf_path) { pimpl_->SyncURDF(template_urdf_path); }

std::uint64_t Model::SyncKinematicsYAML(const std::string& template_yaml_path) {
  return pimpl_->SyncKinematicsYAML(template_yaml_path);
}

}  // namespace zantic::uvo
