#pragma once

#include <Eigen/Core>
#include <random>
#include <string>
#include <vector>

#include "model/rbd/multi_body.hpp"
#include "model/rbd/multi_body_config.hpp"
#include "model/rbd/urdf_parser.hpp"

namespace zantic::uvo_impl::rbd::testing {

/// A multibody with its configuration, as the tests drive it.
struct Subject {
  MultiBody mb;
  MultiBodyConfig mbc;
};

std::string readFile(const std::string& path);

/// The generic 7-joint arm that the simulated robot serves.
std::string arm7Urdf();

/// The arm's description with `extra` added before its closing "</robot>".
std::string arm7UrdfAnd(const std::string& extra);

/// An element "extra" of `count` distinct attributes, 100,000 in about
/// 800,000 bytes.
std::string elementWithAttributes(int count);

/// An empty element "extra" whose end tag carries `count` distinct
/// attributes, which the XML reader reads as it reads a start tag's.
std::string endTagWithAttributes(int count);

/// A description of the 7-joint arm that the model refuses before building
/// anything of it, with the message of its refusal.
struct RefusedDescription {
  std::string name;
  std::string urdf;
  std::string message;
};

/// The arm's description with a joint too many, a link over the bound
/// (with a joint to an unknown link that the reader would refuse only while
/// building), an element and an end tag of 20,000 attributes each (which
/// the XML reader, were they not refused first, would take seconds over, not
/// minutes, so that a missing bound fails fast), a robot name of numeric
/// character references without their ';', an origin of 1e308 m, a mass
/// of 1e300 kg, a negative mass beyond the bound, an inertia entry beyond
/// its bound (on an inertia that is not positive semi-definite, and on one
/// that is, so that the bound alone refuses it) and a centre of mass beyond
/// its bound, a mass beyond the bound on a link whose name holds ESC and an
/// OSC title sequence, negative principal moments (izz of -1 on the last
/// link, and -1e-3 beside moments of 0.01) and an inertia that is not
/// positive semi-definite although its diagonal is.
std::vector<RefusedDescription> refusedArmDescriptions();

/// The arm's description with a massless flange whose inertia (ixx and iyy
/// 5e7, izz 0, ixy 50000400 kg·m²) has a principal moment of -400 kg·m²,
/// within the rounding tolerance of its largest entry, its inertial frame
/// turned by rpy (-π/2, -π/4, 0) so that this moment lies along joint 7.
std::string arm7UrdfWithTurnedFlangeInertia();

/// A description from tests/model/fixtures by file name.
std::string fixtureUrdf(const std::string& fileName);

/// Parses `urdf` and sets the configuration's gravity.
Subject parse(const std::string& urdf, const Eigen::Vector3d& gravity = {0.0, 0.0, 9.81});

/// The parsed arm with a tool body "tool" fixed to "flange" by "tool_joint",
/// with its frame at `tcp` (transform from the flange frame).
Subject armWithTool(const PTransform& tcp);

/// Names of every description the kinematics and dynamics tests run on.
std::vector<std::string> subjectNames();

/// The description of that name, parsed.
Subject makeSubject(const std::string& name);

/// Writes positions and velocities in degree-of-freedom order and runs
/// forward kinematics and velocity.
void setState(Subject& subject, const Eigen::VectorXd& q, const Eigen::VectorXd& alpha);

/// Positions and velocities in degree-of-freedom order.
Eigen::VectorXd positions(const Subject& subject);
Eigen::VectorXd velocities(const Subject& subject);

/// Uniform values in [-bound, bound].
Eigen::VectorXd randomVector(std::mt19937& random, int size, double bound);

/// 6 x nrDof Jacobian of a point (body frame) of body `body`.
Eigen::MatrixXd jacobianOf(const Subject& subject, int body,
                           const Eigen::Vector3d& point = Eigen::Vector3d::Zero());
Eigen::MatrixXd jacobianDotOf(const Subject& subject, int body,
                              const Eigen::Vector3d& point = Eigen::Vector3d::Zero());

Eigen::MatrixXd massMatrix(const Subject& subject);
/// Gravity torques.
Eigen::VectorXd gravityTorques(const Subject& subject);
/// Coriolis and centrifugal torques (bias torques less gravity torques).
Eigen::VectorXd coriolisTorques(const Subject& subject);
Eigen::MatrixXd coriolisMatrix(const Subject& subject);

/// Rotation of body `body` in the world frame (columns: its axes).
Eigen::Matrix3d orientation(const Subject& subject, int body);
Eigen::Vector3d origin(const Subject& subject, int body);

/// Centre of mass of body `body` in its own frame (its origin when massless).
Eigen::Vector3d centreOfMass(const Subject& subject, int body);

/// Rotational inertia of body `body` about its centre of mass, in world axes.
Eigen::Matrix3d comInertiaInWorld(const Subject& subject, int body);

/// The smallest eigenvalue of the symmetric `matrix` as a share of its
/// largest entry in magnitude.
double smallestEigenvalueShare(const Eigen::MatrixXd& matrix);

}  // namespace zantic::uvo_impl::rbd::testing
