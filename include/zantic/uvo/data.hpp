#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "zantic/uvo/export.hpp"

namespace zantic::uvo {

/// Description of the connected robot, read once at connection. Per-joint
/// vectors hold `DoF` entries.
struct RobotInfo {
  /// Serial number of the robot.
  std::string serial_num{};
  /// Software version, as the robot reports it.
  std::string software_ver{};
  /// Name of the robot's model.
  std::string model_name{};
  /// Number of external axes.
  std::size_t DoF_e{};
  /// Number of joints of the arm itself.
  std::size_t DoF_m{};
  /// Total number of joints: `DoF_e` + `DoF_m`.
  std::size_t DoF{};
  /// Nominal Cartesian stiffness: three translational [N/m], then three rotational [Nm/rad] values.
  std::array<double, 6> K_x_nom{};
  /// Nominal joint stiffness [Nm/rad]: +infinity for each external axis, then the arm's values.
  std::vector<double> K_q_nom{};
  /// Lower joint position limits [rad].
  std::vector<double> q_min{};
  /// Upper joint position limits [rad].
  std::vector<double> q_max{};
  /// Joint velocity limits [rad/s].
  std::vector<double> dq_max{};
  /// Joint torque limits [Nm].
  std::vector<double> tau_max{};
  /// Whether a force-torque sensor is fitted.
  bool has_FT_sensor{};
};

/// Measured states of the robot at one sample. Per-joint vectors hold one
/// entry per joint, in joint order. Poses are position x, y, z [m], then the
/// orientation quaternion w, x, y, z; wrenches are force [N], then moment [Nm].
struct RobotStates {
  /// Time of the robot's sample: seconds, then nanoseconds.
  std::array<int, 2> timestamp{};
  /// Joint positions [rad].
  std::vector<double> q{};
  /// Motor-side joint positions [rad], as the robot reports them.
  std::vector<double> theta{};
  /// Joint velocities [rad/s].
  std::vector<double> dq{};
  /// Motor-side joint velocities [rad/s], as the robot reports them.
  std::vector<double> dtheta{};
  /// Measured joint torques [Nm].
  std::vector<double> tau{};
  /// Time derivative of the measured joint torques [Nm/s].
  std::vector<double> tau_dot{};
  /// External joint torques [Nm].
  std::vector<double> tau_ext{};
  /// Interaction joint torques [Nm], as the robot reports them.
  std::vector<double> tau_interact{};
  /// Joint temperatures [degrees Celsius].
  std::vector<double> temperature{};
  /// Pose of the tool centre point in the world frame.
  std::array<double, 7> tcp_pose{};
  /// Velocity of the tool centre point: linear [m/s], then angular [rad/s].
  std::array<double, 6> tcp_velocity{};
  /// Pose of the flange in the world frame.
  std::array<double, 7> flange_pose{};
  /// Raw reading of the force-torque sensor.
  std::array<double, 6> ft_sensor_raw{};
  /// External wrench on the tool centre point, in the TCP frame.
  std::array<double, 6> ext_wrench_in_tcp{};
  /// External wrench on the tool centre point, in the world frame.
  std::array<double, 6> ext_wrench_in_world{};
  /// Raw external wrench on the tool centre point, in the TCP frame.
  std::array<double, 6> ext_wrench_in_tcp_raw{};
  /// Raw external wrench on the tool centre point, in the world frame.
  std::array<double, 6> ext_wrench_in_world_raw{};
};

/// Commanded targets of the robot at one sample, in the layouts and units of
/// `RobotStates`.
struct RobotActions {
  /// Target joint positions [rad].
  std::vector<double> q_d{};
  /// Target joint velocities [rad/s].
  std::vector<double> dq_d{};
  /// Target joint torques [Nm].
  std::vector<double> tau_d{};
  /// Target pose of the tool centre point.
  std::array<double, 7> tcp_pose_d{};
  /// Target velocity of the tool centre point.
  std::array<double, 6> tcp_vel_d{};
  /// Target external wrench.
  std::array<double, 6> ext_wrench_d{};
};

/// State of plan execution, as the robot reports it.
struct PlanInfo {
  /// Name of the running primitive.
  std::string pt_name{};
  /// Name of the plan node being executed.
  std::string node_name{};
  /// Path of that node.
  std::string node_path{};
  /// Time period of the node path.
  std::string node_path_time_period{};
  /// Number of the node path.
  std::string node_path_number{};
  /// Name of the plan assigned for execution.
  std::string assigned_plan_name{};
  /// Velocity scale of plan execution [percent], at most 100.
  double velocity_scale{};
  /// Whether execution waits for a step command at a breakpoint.
  bool waiting_for_step{};
};

/// Severity of a robot event. Printed as "Unknown", "Info", "Warning",
/// "Error" or "Critical"; a value outside 0 to 4 prints as "Unknown".
enum class EventLevel : std::int32_t {
  /// Severity not known.
  UNKNOWN = 0,
  /// Information.
  INFO = 1,
  /// Warning.
  WARNING = 2,
  /// Error.
  ERROR = 3,
  /// Critical error.
  CRITICAL = 4,
};

/// One entry of the robot's event log. Each of the four texts holds the
/// robot's bytes, at most 2048 of them (the robot's texts hold 255 characters,
/// 1020 bytes at most); a longer text keeps its first 2048 bytes, fewer where that would
/// split a UTF-8 character, followed by " [... cut from <size> bytes]".
struct RobotEvent {
  /// Severity.
  EventLevel level{};
  /// Code of the event.
  int id{};
  /// What happened.
  std::string description{};
  /// Consequences of the event.
  std::string consequences{};
  /// Probable causes of the event.
  std::string probable_causes{};
  /// What the user should do.
  std::string recommended_actions{};
  /// When this client received the event (system clock).
  std::chrono::sys_time<std::chrono::nanoseconds> timestamp{};
};

/// State of the gripper.
struct GripperStates {
  /// Opening width [m].
  double width{};
  /// Grasping force [N].
  double force{};
  /// Whether the fingers are moving.
  bool is_moving{};
};

/// A joint position, as a parameter of primitives and global variables.
struct ZANTIC_UVO_API JPos {
  /// Positions of the arm's 7 joints [degrees].
  std::array<double, 7> q_m{};
  /// Positions of up to 6 external axes [degrees].
  std::array<double, 6> q_e{};

  /// The 13 positions, `q_m` then `q_e`, each with 3 decimals, separated by
  /// single spaces. Written in the "C" locale ("1000.500") whatever the
  /// program's global locale.
  std::string str() const;
};

/// A Cartesian coordinate with its reference frame and reference joint
/// positions, as a parameter of primitives and global variables.
struct ZANTIC_UVO_API Coord {
  /// Position x, y, z [m].
  std::array<double, 3> position{};
  /// Orientation as three Euler angles [degrees].
  std::array<double, 3> orientation{};
  /// The two names of the reference frame.
  std::array<std::string, 2> ref_frame{};
  /// Reference positions of the arm's 7 joints [degrees].
  std::array<double, 7> ref_q_m{};
  /// Reference positions of up to 6 external axes [degrees].
  std::array<double, 6> ref_q_e{};

  /// The 21 items `position`, `orientation`, `ref_frame`, `ref_q_m`,
  /// `ref_q_e`, numbers with 3 decimals, separated by single spaces. Written
  /// in the "C" locale whatever the program's global locale.
  std::string str() const;
};

/// Writes `info` as a JSON-like text, one field per line. Texts are written
/// in double quotes, each control character (bytes below 0x20, 0x7F, and the
/// C1 controls U+0080 to U+009F) as visible "\x" escapes of two hexadecimal
/// digits per byte, so that no text of the robot can act on a terminal; the
/// record itself keeps the robot's bytes. Leaves `out` in fixed notation with
/// precision 1.
ZANTIC_UVO_API std::ostream& operator<<(std::ostream& out, const RobotInfo& info);

/// Writes `states` as a JSON-like text, one field per line. Leaves `out` in
/// fixed notation with precision 3.
ZANTIC_UVO_API std::ostream& operator<<(std::ostream& out, const RobotStates& states);

/// Writes `actions` as a JSON-like text, one field per line. Leaves `out` in
/// fixed notation with precision 3.
ZANTIC_UVO_API std::ostream& operator<<(std::ostream& out, const RobotActions& actions);

/// Writes `plan_info` as a JSON-like text, one field per line, its texts
/// escaped as by the RobotInfo printer; the velocity scale is written in the
/// stream's current notation.
ZANTIC_UVO_API std::ostream& operator<<(std::ostream& out, const PlanInfo& plan_info);

/// Writes `event` as a JSON-like text, one field per line, starting with its
/// local receive time "[YYYY-MM-DD hh:mm:ss]"; its texts are escaped as by
/// the RobotInfo printer.
ZANTIC_UVO_API std::ostream& operator<<(std::ostream& out, const RobotEvent& event);

/// Writes `gripper_states` as a JSON-like text, one field per line. Leaves
/// `out` in fixed notation with precision 3.
ZANTIC_UVO_API std::ostream& operator<<(std::ostream& out, const GripperStates& gripper_states);

}  // namespace zantic::uvo
