/*
 * Builds test subjects and wraps the rigid-body library for the tests. Descriptions come from the
 * arm file and fixture directory named by compile definitions, and string edits turn them into
 * variants the model should refuse. parse and armWithTool build a MultiBody with its config, and
 * allSubjects names a factory for each parameterised case. setState writes degree-of-freedom
 * vectors into the per-joint config and reruns forward kinematics and velocity, which every later
 * query reads. Each query wrapper builds a fresh Jacobian, ForwardDynamics or Coriolis object per
 * call, so results depend only on the subject's current config.
 */
#include "rbd_test_support.hpp"

#include <Eigen/Eigenvalues>
#include <Eigen/Geometry>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "model/rbd/coriolis.hpp"
#include "model/rbd/forward_dynamics.hpp"
#include "model/rbd/jacobian.hpp"
#include "model/rbd/kinematics.hpp"
#include "repeated_text.hpp"
#include "xml_attributes.hpp"

namespace zantic::uvo_impl::rbd::testing {

std::string readFile(const std::string& path) {
  // Binary mode returns the bytes unchanged, with no newline translation.
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    // A missing file fails loudly instead of handing empty text to the parser.
    throw std::runtime_error("cannot read " + path);
  }
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

std::string arm7Urdf() { return readFile(ZANTIC_ARM7_URDF); }

std::string arm7UrdfAnd(const std::string& extra) {
  std::string urdf = arm7Urdf();
  // Inserting before the last closing tag makes `extra` children of the robot element.
  urdf.insert(urdf.rfind("</robot>"), extra);
  return urdf;
}

std::string elementWithAttributes(int count) {
  return "<extra" + test::XmlAttributes(static_cast<std::size_t>(count)) + "/>";
}

std::string endTagWithAttributes(int count) {
  // The attributes go on the end tag, after "</extra", not on the start tag.
  return "<extra></extra" + test::XmlAttributes(static_cast<std::size_t>(count)) + ">";
}

namespace {

// `urdf` with its first `from` replaced by `to`.
std::string replacedOnce(std::string urdf, const std::string& from, const std::string& to) {
  // Only the first occurrence changes, so an edit hits the first element in document order that
  // holds `from`.
  urdf.replace(urdf.find(from), from.size(), to);
  return urdf;
}

// The arm's description with its first `from` replaced by `to`.
std::string arm7UrdfWith(const std::string& from, const std::string& to) { return replacedOnce(arm7Urdf(), from, to); }

// `count` links "frame0" ... fixed to the link "flange".
std::string framesOnFlange(int count) {
  std::string links;
  // Each fixed joint adds a link but no degree of freedom, so only the link bound is exceeded.
  for (int link = 0; link < count; ++link) {
    const std::string name = "frame" + std::to_string(link);
    links += "<link name='" + name + "'/><joint name='" + name + "_joint' type='fixed'><parent link='flange'/>" +
             "<child link='" + name + "'/></joint>";
  }
  return links;
}

// The flange's inertia in the arm's description.
constexpr const char* kFlangeInertia =
    "<inertia ixx=\"0.00006\" ixy=\"0.0\" ixz=\"0.0\" iyy=\"0.00006\" iyz=\"0.0\" izz=\"0.0001\"/>";

// `urdf` with every `from` replaced by `to`.
std::string renamed(std::string urdf, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a `to` that contains `from` is not matched
  // again.
  for (std::size_t at = urdf.find(from); at != std::string::npos; at = urdf.find(from, at + to.size())) {
    urdf.replace(at, from.size(), to);
  }
  return urdf;
}

}  // namespace

std::vector<RefusedDescription> refusedArmDescriptions() {
  // Each range refusal appends the offending item and "]" to this prefix.
  const std::string out_of_range = "[zantic::uvo::Model] Robot model data from server is out of range: [";
  // The name tests also start from this heavy link, so the refusal names the renamed link and
  // shows how its name is escaped or cut.
  const std::string heavy_link2 = arm7UrdfWith("<mass value=\"3.4\"/>", "<mass value=\"1e300\"/>");
  return {
      {"a joint too many",
       arm7UrdfAnd("<link name='extra'/><joint name='extra_joint' type='revolute'><parent link='flange'/>"
                   "<child link='extra'/><axis xyz='0 0 1'/></joint>"),
       "[zantic::uvo::Model] Incorrect robot degrees of freedom parsed from URDF: [8], expecting [7]"},
      {"a link over the bound",
       arm7UrdfAnd(framesOnFlange(38) + "<joint name='x' type='fixed'><parent link='nowhere'/>"
                                        "<child link='frame0'/></joint>"),
       "[zantic::uvo::Model] The URDF obtained from server lists [47] links, expecting at most [46]"},
      {"an element of 20,000 attributes", arm7UrdfAnd(elementWithAttributes(20000)),
       "[zantic::uvo::Model] The URDF obtained from server has an element with more than [64] attributes"},
      {"an end tag of 20,000 attributes", arm7UrdfAnd(endTagWithAttributes(20000)),
       "[zantic::uvo::Model] The URDF obtained from server has an element with more than [64] attributes"},
      {"a robot name of 150,000 \"&#\" without ';'",
       arm7UrdfWith("<robot name=\"generic_arm7\"", "<robot name=\"" + test::Repeated("&#", 150000) + "\""),
       "[zantic::uvo::Model] The URDF obtained from server has a character reference of more than [32] bytes"},
      {"an origin of 1e308 m", arm7UrdfWith("<origin xyz=\"0.0 0.0 0.155\"", "<origin xyz=\"1e308 0.0 0.155\""),
       out_of_range + "joint1 origin]"},
      {"a mass of 1e300 kg", heavy_link2, out_of_range + "link2 mass]"},
      {"a negative mass beyond the bound", arm7UrdfWith("<mass value=\"3.4\"/>", "<mass value=\"-100000.1\"/>"),
       out_of_range + "link2 mass]"},
      {"an inertia entry beyond the bound", arm7UrdfWith("iyz=\"-0.0021\"", "iyz=\"-1.5e8\""),
       out_of_range + "link2 inertia]"},
      {"a positive semi-definite inertia with an entry beyond the bound",
       arm7UrdfWith("izz=\"0.0247\"", "izz=\"1.5e8\""), out_of_range + "link2 inertia]"},
      {"a centre of mass beyond the bound",
       arm7UrdfWith("<origin xyz=\"0.0 -0.102 0.018\"", "<origin xyz=\"0.0 -1000.5 0.018\""),
       out_of_range + "link2 inertial origin]"},
      {"a link name with control characters", renamed(heavy_link2, "\"link2\"", "\"link\x1B]0;title\x07\""),
       out_of_range + "link\\x1B]0;title\\x07 mass]"},
      {"a link name of 900 bytes", renamed(heavy_link2, "\"link2\"", "\"" + std::string(900, 'n') + "\""),
       out_of_range + std::string(256, 'n') + " [... cut from 900 bytes] mass]"},
      {"a negative principal moment on the last link", arm7UrdfWith("izz=\"0.0001\"", "izz=\"-1\""),
       out_of_range + "flange inertia]"},
      {"a moment of -1e-3 beside moments of 0.01",
       arm7UrdfWith(kFlangeInertia,
                    "<inertia ixx=\"0.01\" ixy=\"0\" ixz=\"0\" iyy=\"0.01\" iyz=\"0\" izz=\"-1e-3\"/>"),
       out_of_range + "flange inertia]"},
      {"an inertia that is not positive semi-definite", arm7UrdfWith("ixy=\"0.0007\"", "ixy=\"0.006\""),
       out_of_range + "link6 inertia]"},
  };
}

std::string arm7UrdfWithTurnedFlangeInertia() {
  std::string urdf = arm7UrdfWith("<origin xyz=\"0.0 0.0 0.008\" rpy=\"0 0 0\"/>",
                                  "<origin xyz=\"0 0 0\" rpy=\"-1.5707963267948966 -0.7853981633974483 0\"/>");
  // The flange's mass becomes zero, so centreOfMass falls back to the body origin.
  urdf = replacedOnce(urdf, "<mass value=\"0.12\"/>", "<mass value=\"0\"/>");
  return replacedOnce(urdf, kFlangeInertia,
                      "<inertia ixx=\"5e7\" ixy=\"50000400\" ixz=\"0\" iyy=\"5e7\" iyz=\"0\" izz=\"0\"/>");
}

std::string fixtureUrdf(const std::string& fileName) {
  // ZANTIC_MODEL_FIXTURES is a compile definition holding the fixture directory.
  return readFile(std::string(ZANTIC_MODEL_FIXTURES) + "/" + fileName);
}

Subject parse(const std::string& urdf, const Eigen::Vector3d& gravity) {
  parsers::ParserResult result = parsers::from_urdf(urdf);
  Subject subject{result.mb, result.mbc};
  // The given gravity replaces whatever the parser put in the configuration.
  subject.mbc.gravity = gravity;
  return subject;
}

Subject armWithTool(const PTransform& tcp) {
  parsers::ParserResult result = parsers::from_urdf(arm7Urdf());
  const Eigen::Vector3d com(0.01, -0.02, 0.06);
  const Eigen::Matrix3d inertia = Eigen::Vector3d(0.004, 0.005, 0.002).asDiagonal();
  // RBInertia takes the first moment m·c and the inertia moved from the centre of mass to the body
  // origin; here the mass is 0.8 kg and c = (0.01, −0.02, 0.06).
  result.mbg.addBody(Body(
      RBInertia(0.8, 0.8 * com, inertiaToOrigin(inertia, 0.8, com, Eigen::Matrix3d::Identity())),
      "tool"));
  result.mbg.addJoint(Joint(Joint::Fixed, Eigen::Vector3d::Zero(), "tool_joint"));
  result.mbg.linkBodies("flange", tcp, "tool", "tool_joint");
  // Rebuilding from the graph, rooted at the parser's root name, keeps that body as body 0; the
  // parser's config has no tool body, so a new one is made.
  Subject subject{result.mbg.makeMultiBody(result.mb.body(0).name()), {}};
  subject.mbc = MultiBodyConfig(subject.mb);
  subject.mbc.gravity = {0.0, 0.0, 9.81};
  return subject;
}

namespace {

// The list is rebuilt on each call, and the factories are lambdas, so only the requested subject
// is parsed; tcp is captured by value.
std::vector<std::pair<std::string, std::function<Subject()>>> allSubjects() {
  const PTransform tcp(
      Eigen::AngleAxisd(0.6, Eigen::Vector3d(1.0, 2.0, 0.5).normalized()).toRotationMatrix(),
      Eigen::Vector3d(0.02, -0.01, 0.15));
  return {
      {"generic_arm7", [] { return parse(arm7Urdf()); }},
      {"generic_arm7_with_tool", [tcp] { return armWithTool(tcp); }},
      {"planar_2link",
       [] {
         // Gravity lies along y, in the plane of motion used by the planar closed forms.
         return parse(fixtureUrdf("planar_2link.urdf"), {0.0, 9.81, 0.0});
       }},
      {"branched_arm", [] { return parse(fixtureUrdf("branched_arm.urdf")); }},
      {"rotated_inertia", [] { return parse(fixtureUrdf("rotated_inertia.urdf")); }},
  };
}

}  // namespace

std::vector<std::string> subjectNames() {
  std::vector<std::string> names;
  for (const auto& subject : allSubjects()) {
    names.push_back(subject.first);
  }
  return names;
}

Subject makeSubject(const std::string& name) {
  for (const auto& [subjectName, factory] : allSubjects()) {
    if (subjectName == name) {
      // The first entry with a matching name wins.
      return factory();
    }
  }
  // An unknown name throws, so a mistyped parameter fails the test instead of running on nothing.
  throw std::invalid_argument("no subject " + name);
}

void setState(Subject& subject, const Eigen::VectorXd& q, const Eigen::VectorXd& alpha) {
  for (int i = 0; i < subject.mb.nrJoints(); ++i) {
    // Joints with no degree of freedom are skipped, and each moving joint gets only its first
    // coordinate, at its jointPosInDof index.
    if (subject.mb.joint(i).dof() > 0) {
      subject.mbc.q[i][0] = q(subject.mb.jointPosInDof(i));
      subject.mbc.alpha[i][0] = alpha(subject.mb.jointPosInDof(i));
    }
  }
  // Both passes rerun, so the poses and velocities stored in mbc match the new q and alpha.
  forwardKinematics(subject.mb, subject.mbc);
  forwardVelocity(subject.mb, subject.mbc);
}

namespace {

// The inverse of setState's write: reads each moving joint's first value into its
// degree-of-freedom slot.
Eigen::VectorXd gather(const Subject& subject, const std::vector<std::vector<double>>& values) {
  Eigen::VectorXd result(subject.mb.nrDof());
  for (int i = 0; i < subject.mb.nrJoints(); ++i) {
    if (subject.mb.joint(i).dof() > 0) {
      result(subject.mb.jointPosInDof(i)) = values[i][0];
    }
  }
  return result;
}

}  // namespace

Eigen::VectorXd positions(const Subject& subject) { return gather(subject, subject.mbc.q); }
Eigen::VectorXd velocities(const Subject& subject) { return gather(subject, subject.mbc.alpha); }

Eigen::VectorXd randomVector(std::mt19937& random, int size, double bound) {
  std::uniform_real_distribution<double> uniform(-bound, bound);
  Eigen::VectorXd result(size);
  for (int i = 0; i < size; ++i) {
    result(i) = uniform(random);
  }
  return result;
}

Eigen::MatrixXd jacobianOf(const Subject& subject, int body, const Eigen::Vector3d& point) {
  Jacobian jacobian(subject.mb, subject.mb.body(body).name(), point);
  Eigen::MatrixXd full;
  // fullJacobian spreads the result over one column per degree of freedom.
  jacobian.fullJacobian(subject.mb, jacobian.jacobian(subject.mb, subject.mbc), full);
  return full;
}

Eigen::MatrixXd jacobianDotOf(const Subject& subject, int body, const Eigen::Vector3d& point) {
  Jacobian jacobian(subject.mb, subject.mb.body(body).name(), point);
  Eigen::MatrixXd full;
  jacobian.fullJacobian(subject.mb, jacobian.jacobianDot(subject.mb, subject.mbc), full);
  return full;
}

Eigen::MatrixXd massMatrix(const Subject& subject) {
  ForwardDynamics dynamics(subject.mb);
  dynamics.computeH(subject.mb, subject.mbc);
  return dynamics.H();
}

Eigen::VectorXd gravityTorques(const Subject& subject) {
  ForwardDynamics dynamics(subject.mb);
  dynamics.computeG(subject.mb, subject.mbc);
  return dynamics.G();
}

Eigen::VectorXd coriolisTorques(const Subject& subject) {
  ForwardDynamics dynamics(subject.mb);
  dynamics.computeC(subject.mb, subject.mbc);
  dynamics.computeG(subject.mb, subject.mbc);
  // C() includes gravity, so subtracting G leaves only the Coriolis and centrifugal torques.
  return dynamics.C() - dynamics.G();
}

Eigen::MatrixXd coriolisMatrix(const Subject& subject) {
  Coriolis coriolis(subject.mb);
  return coriolis.coriolis(subject.mb, subject.mbc);
}

Eigen::Matrix3d orientation(const Subject& subject, int body) {
  // The transpose turns the stored rotation into one whose columns are the body's axes in world
  // coordinates.
  return subject.mbc.bodyPosW[body].rotation().transpose();
}

Eigen::Vector3d origin(const Subject& subject, int body) {
  return subject.mbc.bodyPosW[body].translation();
}

Eigen::Vector3d centreOfMass(const Subject& subject, int body) {
  const RBInertia& inertia = subject.mb.body(body).inertia();
  // The first moment is m·c, so dividing by the mass recovers c; a massless body falls back to its
  // origin instead of dividing by zero.
  return inertia.mass() > 0.0 ? Eigen::Vector3d(inertia.momentum() / inertia.mass())
                              : Eigen::Vector3d::Zero();
}

Eigen::Matrix3d comInertiaInWorld(const Subject& subject, int body) {
  const RBInertia& inertia = subject.mb.body(body).inertia();
  const Eigen::Vector3d com = centreOfMass(subject, body);
  const Eigen::Matrix3d atCom =
      inertia.inertia() -
      inertia.mass() * (com.squaredNorm() * Eigen::Matrix3d::Identity() - com * com.transpose());
  const Eigen::Matrix3d rotation = orientation(subject, body);
  // R·I·Rᵀ expresses the body-axis inertia in world axes.
  return rotation * atCom * rotation.transpose();
}

double smallestEigenvalueShare(const Eigen::MatrixXd& matrix) {
  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(matrix, Eigen::EigenvaluesOnly);
  // Dividing by the largest magnitude makes the result independent of scale; diag(2, 1) gives 1/2.
  return eigen.eigenvalues().minCoeff() / matrix.cwiseAbs().maxCoeff();
}

}  // namespace zantic::uvo_impl::rbd::testing
