#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zantic::sim {

/// Everything that can be chosen about a simulated robot when it is built.
/// The defaults describe a healthy, enabled 7-joint arm in IDLE that answers
/// with the versions a current client expects.
struct SimOptions {
  /// Serial number as a client names the robot (model, '-', number). Every
  /// '-' becomes '_' in the topic names.
  std::string serial_number = "Varno4-SIM0001";
  /// IPv4 addresses of the interfaces the participants may use. The default
  /// keeps every packet on the loopback interface.
  std::vector<std::string> interface_whitelist = {"127.0.0.1"};
  /// DDS domain of both participants.
  std::uint32_t domain_id = 10;

  /// Version text of the robot service (first text of command 3's reply).
  std::string uvo_version = "v1.9.4";
  /// Version text of the data service (first text of its command 1's reply).
  std::string qel_version = "zantic_qel:v1.4";
  /// Software version reported as the first text of the robot information.
  std::string software_version = "zantic-sim 1.0";

  /// Number of external axes (`DoF_e`); they come first in every joint list.
  std::int32_t external_axes = 0;
  /// Number of joints of the arm itself (`DoF_m`).
  std::int32_t arm_joints = 7;
  /// External axes that the robot information reports beyond
  /// `external_axes`, first in its joint lists and with the default limits,
  /// though the robot neither simulates nor streams them: a faulty robot that
  /// claims joints it does not have.
  std::int32_t phantom_external_axes = 0;
  /// Joints that the robot information's total (`DoF`) counts beyond its
  /// external axes and arm joints (fewer when negative), its joint lists
  /// unchanged: a faulty robot whose counts disagree.
  std::int32_t miscounted_joints = 0;
  /// Reported presence of a force-torque sensor.
  bool has_ft_sensor = false;
  /// Per-joint limits in radians, radians per second and newton-metres. An
  /// empty list gives every joint the default; otherwise the list must hold
  /// one value per joint. A zero entry is allowed (a client must refuse it).
  std::vector<double> q_min;
  std::vector<double> q_max;
  std::vector<double> dq_max;
  std::vector<double> tau_max;

  /// Whether the robot starts enabled ("Ready") or waits for the enable
  /// command ("Not enabled").
  bool start_enabled = true;
  /// Control mode the robot starts in (1 is IDLE).
  std::int16_t initial_mode = 1;
  /// Whether the robot greets its first client: once a heartbeat has arrived
  /// and a reader of the robot log is matched, it publishes one information
  /// event "Remote client connected", once in its lifetime. Off by default,
  /// so that the robot log carries only the events a test publishes.
  bool greet_clients = false;
  /// Whether the robot moves as its motion commands say. Off: it takes every
  /// command and keeps still, a robot that no longer follows (the example
  /// programs must notice).
  bool follow_motion_commands = true;

  /// Period of the real-time states samples.
  std::chrono::milliseconds realtime_states_period{2};
  /// Period of the basic and extra stream data samples.
  std::chrono::milliseconds stream_period{4};
  /// How long a started plan keeps the robot busy.
  std::chrono::milliseconds plan_duration{1500};
  /// How long a started primitive keeps the robot busy.
  std::chrono::milliseconds primitive_duration{500};
  /// How long after the clear-fault command a fault of the operation state
  /// is gone.
  std::chrono::milliseconds fault_clear_delay{0};

  /// Folder holding the arm description (generic_arm7/generic_arm7.urdf and
  /// generic_arm7/meshes/).
  std::filesystem::path data_dir = ZANTIC_SIM_DATA_DIR;
  /// Most entries of each kind that the activity log keeps (older ones are
  /// dropped; the totals keep counting).
  std::size_t log_capacity = 10000;

  /// Total joint count.
  std::int32_t dof() const { return external_axes + arm_joints; }
};

/// Default limits given to every joint whose list is left empty.
inline constexpr double kDefaultJointPositionLimit = 2.79;
inline constexpr double kDefaultJointVelocityLimit = 2.0;
inline constexpr double kDefaultJointTorqueLimit = 100.0;

/// Checks the options and fills empty limit lists with the defaults.
/// Throws std::invalid_argument naming the first bad option.
SimOptions CompleteOptions(SimOptions options);

}  // namespace zantic::sim
