#pragma once

#include <Eigen/Core>
#include <Eigen/Geometry>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "zantic/uvo/export.hpp"
#include "zantic/uvo/robot.hpp"

namespace zantic::uvo {

/// A local kinematics and dynamics model of the connected arm, built from the
/// robot's own description and its active tool.
///
/// The model is a tree of the description's links (plus a body "tool" with
/// the TCP frame when a tool other than "Flange" is active). Every local
/// query describes the joint state of the last Update (the zero posture until
/// the first one after a reload), is expressed in the world frame, which is
/// the frame of the description's root link (the robot base), and uses
/// metres, radians, seconds, kilograms and newton-metres. Matrices have one
/// column per joint, in the order of the description's joints from the root
/// outward (the robot's joint order for a serial arm). Every local query
/// takes the model's lock, so any thread may call it; none talks to the robot.
///
/// The results are Eigen types: a program must use the same Eigen version and
/// the same vectorisation flags (-march) as the library was built with.
///
/// The Robot given to the constructor must outlive the Model. An error that
/// names a text of the robot's description (a link, a joint, a value) quotes
/// it in square brackets with its control characters escaped ("\x1B") and
/// cuts it after 256 bytes, marked " [... cut from <size> bytes]".
class ZANTIC_UVO_API Model {
 public:
  /// Builds the model of `robot`: reads its active tool and downloads its
  /// description (two blocking requests of up to three attempts of 2 s).
  ///
  /// @param robot  A connected robot; it must outlive the model.
  /// @param gravity  The gravitational acceleration in the world frame
  ///        [m/s²], for example (0, 0, −9.81) when the base's z axis points up.
  /// @throws std::runtime_error  The robot has no connection
  ///         ("pimpl of Robot instance is empty", "Failed to access Robot
  ///         instance"), or the tool or the description could not be read
  ///         ("Failed to sync tool model data from server", "Failed to sync
  ///         robot model data from server"), or the description is malformed,
  ///         has a link "tool" or a joint "tool_joint" while a tool is active.
  ///         Before anything is built from it, a description is refused that
  ///         has an element of more than 64 attributes ("The URDF obtained
  ///         from server has an element with more than [64] attributes"), a
  ///         numeric character reference of more than 32 bytes ("The URDF
  ///         obtained from server has a character reference of more than [32]
  ///         bytes"), more than 2 × DoF + 32 links ("The URDF obtained from
  ///         server lists [n] links, expecting at most [m]"), or an origin
  ///         coordinate beyond 1000 m, a mass beyond 100,000 kg or an inertia
  ///         entry beyond 1e8 kg·m², which no arm reaches and which could make
  ///         the model non-finite, or an inertia that is not positive
  ///         semi-definite ("Robot model data from server is out of range:
  ///         [link3 mass]", or [\<joint\> origin], [\<link\> inertial
  ///         origin], [\<link\> inertia]). An inertia counts as positive
  ///         semi-definite when no principal moment, and so no diagonal entry,
  ///         lies below −(1e-5 × its largest entry in magnitude + 1e-12
  ///         kg·m²), what rounding of its entries explains; nothing more is
  ///         checked (diag(1, 1, 5) passes), and the zero inertia of a
  ///         massless frame is valid. An inertia accepted with a principal
  ///         moment below zero is built as the nearest positive semi-definite
  ///         one, its negative moments set to zero, so that M() has no
  ///         negative eigenvalue beyond rounding.
  ///         The active tool's record is refused when it holds NaN or an
  ///         infinity ("Tool model data from server is not finite: [mass]",
  ///         or [center_of_mass], [inertia], [tcp_location]), then when it
  ///         holds what no tool has ("Tool model data from server is out of
  ///         range: [mass]", or the other three): a mass below 0 or beyond
  ///         100,000 kg, a coordinate of the centre of mass or of the TCP
  ///         position beyond 1000 m, an inertia entry beyond 1e8 kg·m² or an
  ///         inertia that is not positive semi-definite (as above, and built
  ///         as above), or a TCP quaternion whose norm differs from
  ///         1 by more than 1e-3. A quaternion within that is normalised
  ///         (one kept in 32-bit reals is unit to about 1e-6); the all-zero
  ///         quaternion of a record without an orientation stands for no
  ///         rotation.
  /// @throws std::logic_error  The robot is a Dawnreach ("Dawnreach is not
  ///         supported", before any request), or the description does not
  ///         have the robot's joint count ("Incorrect robot degrees of freedom
  ///         parsed from URDF: [parsed], expecting [DoF]", counted before
  ///         anything is built).
  /// @throws std::out_of_range  A tool is active and the description has no
  ///         link "flange".
  Model(const Robot& robot, const Eigen::Vector3d& gravity);

  /// Releases the model's share of the robot's connection.
  virtual ~Model();

  /// Not copyable.
  Model(const Model&) = delete;
  /// Not assignable.
  Model& operator=(const Model&) = delete;

  /// Reads the active tool and the description again and rebuilds the model,
  /// for example after the tool was changed; the joint state returns to the
  /// zero posture. Blocks for the two requests of the constructor; the other
  /// queries wait meanwhile.
  ///
  /// @throws  As the constructor, except for the connection and model checks.
  ///          On any failure the model stays exactly as it was.
  void Reload();

  /// Sets the joint state that every local query describes.
  ///
  /// @param positions  Joint positions [rad], one per degree of freedom.
  /// @param velocities  Joint velocities [rad/s], one per degree of freedom.
  /// @throws std::invalid_argument  A vector does not have the robot's joint
  ///         count ("Size of input vector [positions] does not match robot
  ///         DoF", then the same for [velocities]); nothing is changed then.
  void Update(const std::vector<double>& positions, const std::vector<double>& velocities);

  /// The Jacobian of a link's frame origin: 6 x DoF, rows 0-2 its linear
  /// velocity [m/s per rad/s], rows 3-5 its angular velocity, in the world
  /// frame; columns of joints that do not move the link are zero.
  ///
  /// @param link_name  A name of link_names().
  /// @throws std::invalid_argument  No link of that name ("The specified link
  ///         [name] does not exist").
  Eigen::MatrixXd J(const std::string& link_name);

  /// The time derivative of J(link_name) at the current velocities (6 x DoF,
  /// the same layout).
  ///
  /// @throws std::invalid_argument  As J.
  Eigen::MatrixXd dJ(const std::string& link_name);

  /// The pose of a link's frame in the world frame, as a rigid transform.
  ///
  /// @throws std::invalid_argument  As J.
  Eigen::Isometry3d T(const std::string& link_name);

  /// The joint-space mass matrix (DoF x DoF, symmetric positive definite;
  /// semi-definite where a joint moves no inertia).
  Eigen::MatrixXd M();

  /// The Coriolis matrix (DoF x DoF): C() times the joint velocities is c().
  Eigen::MatrixXd C();

  /// The gravity torques [N·m]: the joint torques that hold the arm still
  /// against gravity at the current positions (length DoF).
  Eigen::VectorXd g();

  /// The Coriolis and centrifugal torques [N·m] at the current positions and
  /// velocities (length DoF); zero when the arm is at rest.
  Eigen::VectorXd c();

  /// The names of all links: the description's links, root first, then
  /// "tool" when a tool is mounted.
  std::vector<std::string> link_names() const;

  /// Asks the robot whether it can reach a pose, and with which joint
  /// positions (a blocking request of up to three attempts of 2 s; the local
  /// model is not used). Takes no lock.
  ///
  /// @param pose  Position x, y, z [m] and orientation quaternion qw, qx, qy,
  ///        qz of the TCP in the world frame.
  /// @param seed_positions  Joint positions [rad] to start the search from,
  ///        one per joint.
  /// @param flag  Passed on to the robot.
  /// @return  Whether the pose is reachable, and the joint positions found.
  /// @throws std::invalid_argument  The seed does not have the robot's joint
  ///         count ("Size of input vector [seed_positions] does not match
  ///         robot DoF"), or a value of `pose` or of the seed is not finite
  ///         as the 32-bit real it travels as ("Input parameter [pose]
  ///         contains value outside the valid range", or [seed_positions]);
  ///         nothing is sent then.
  /// @throws std::runtime_error  No reply from the robot.
  std::pair<bool, std::vector<double>> reachable(const std::array<double, 7>& pose,
                                                 const std::vector<double>& seed_positions, bool flag) const;

  /// Two scores in [0, 100] of the robot's current configuration, higher
  /// meaning farther from a singular posture (a blocking request of one
  /// attempt of 2 s). Takes no lock.
  ///
  /// @throws std::runtime_error  No reply from the robot.
  std::pair<double, double> configuration_score() const;

  /// Copies the joint origins ("xyz" and "rpy") of the robot's description
  /// into the same-named joints of a template URDF file and saves it in place
  /// (a blocking download of up to three attempts of 2 s).
  ///
  /// The template is saved as a new file beside it, renamed over it once
  /// complete: a failed save (a full disk, a file-size limit) leaves it as it
  /// was. It keeps its permission bits, owner and group; a symbolic link is
  /// followed and the file it names replaced; hard links to the template keep
  /// the old content. The caller must be able to write the template. Where its
  /// folder takes no new file, or its owner cannot be kept (another user's
  /// template), it is rewritten in place, and a failed save may then leave it
  /// partly written.
  ///
  /// @param template_urdf_path  The template file, read and rewritten.
  /// @throws std::invalid_argument  The path contains a zero byte ("Input
  ///         parameter [template_urdf_path] contains a zero byte", checked
  ///         first), or the template cannot be loaded or has no element "robot".
  /// @throws std::runtime_error  The download failed, the downloaded text is
  ///         no XML, has an element of more than 64 attributes or a numeric
  ///         character reference of more than 32 bytes (checked before it is
  ///         parsed) or has no element "robot", or the file
  ///         cannot be saved. Names from the description are quoted with
  ///         their control characters escaped, cut after 256 bytes.
  void SyncURDF(const std::string& template_urdf_path);

  /// Writes the joint origins of the robot's description into the entries
  /// under "kinematics" of a template YAML file (keys x, y, z, roll, pitch,
  /// yaw [m, rad]) and saves it in place (a blocking download of up to three
  /// attempts of 2 s). Joints without an entry are left out; the file is
  /// saved as SyncURDF saves its template.
  ///
  /// @param template_yaml_path  The template file, read and rewritten.
  /// @return  The number of entries written.
  /// @throws std::invalid_argument  The path contains a zero byte ("Input
  ///         parameter [template_yaml_path] contains a zero byte", checked
  ///         first), or the template cannot be loaded, or has no "kinematics"
  ///         map; the robot is not asked then.
  /// @throws std::runtime_error  The download failed, the downloaded text is
  ///         no XML, has an element of more than 64 attributes or a numeric
  ///         character reference of more than 32 bytes (checked before it is
  ///         parsed) or has no element "robot", an origin of a
  ///         listed joint holds fewer than three numbers ("The origin of
  ///         joint [name] does not hold three numbers in <xyz>"), the entry of a listed joint is
  ///         neither a map nor empty ("The entry of joint [name] is not a
  ///         map"), or the file cannot be saved; the file is untouched then.
  std::uint64_t SyncKinematicsYAML(const std::string& template_yaml_path);

  class Impl;

 private:
  std::unique_ptr<Impl> pimpl_;
};

}  // namespace zantic::uvo
