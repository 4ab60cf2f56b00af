#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "zantic/sim/arm_chain.hpp"
#include "zantic/sim/device_set.hpp"
#include "zantic/sim/file_store.hpp"
#include "zantic/sim/global_variables.hpp"
#include "zantic/sim/joint_motion.hpp"
#include "zantic/sim/named_items.hpp"
#include "zantic/sim/sim_options.hpp"
#include "zantic/sim/task_fault.hpp"
#include "zantic/sim/task_runner.hpp"
#include "zantic/sim/tool_box.hpp"

namespace zantic::sim {

/// Control modes the robot knows (the numbers on the wire).
namespace modes {
inline constexpr std::int16_t kIdle = 1;
inline constexpr std::int16_t kRtJointTorque = 2;
inline constexpr std::int16_t kRtJointImpedance = 3;
inline constexpr std::int16_t kNrtJointImpedance = 4;
inline constexpr std::int16_t kRtJointPosition = 5;
inline constexpr std::int16_t kNrtJointPosition = 6;
inline constexpr std::int16_t kNrtPlanExecution = 7;
inline constexpr std::int16_t kNrtPrimitiveExecution = 8;
inline constexpr std::int16_t kRtCartesianMotionForce = 9;
inline constexpr std::int16_t kNrtCartesianMotionForce = 10;
inline constexpr std::int16_t kNrtSuperPrimitive = 11;
inline constexpr std::int16_t kAutoRecovery = 12;
}  // namespace modes

inline constexpr std::uint16_t kSecondaryStoppedExternalAuto = 4;
inline constexpr std::uint16_t kSecondaryFaultAuto = 14;
inline constexpr std::int16_t kPrimaryRecovery = 9;
inline constexpr std::int16_t kPrimaryNormal = 12;
inline constexpr std::int16_t kPrimaryCategory0Stop = 40;
inline constexpr std::int16_t kPrimaryCategory1Stop = 72;
inline constexpr std::size_t kEstopFlag = 7;

/// The status record of the basic stream data.
struct StatusWords {
  /// Operation state; 4 is stopped in external auto, 13 to 15 are faults.
  std::uint16_t secondary = kSecondaryStoppedExternalAuto;
  /// Safety state; 12 is normal, 72 a category-1 stop (not enabled).
  std::int16_t primary = kPrimaryNormal;
  /// Flag 5: enabling button pressed; flag 7: E-stop engaged.
  std::array<bool, 8> flags{};
  std::array<bool, 18> digital_inputs{};
};

/// A work coordinate as the robot stores it: x, y, z, qw, qx, qy, qz.
struct SimWorkCoord {
  std::string name;
  std::array<float, 7> pose{};
};

/// The robot's clock-synchronisation settings as they travel.
struct PtpSettings {
  std::int32_t flag_a = 0;
  std::int32_t network_port = 0;
  std::int32_t flag_b = 1;
  std::string time_zone = "UTC-8";
};

/// Everything the simulated robot knows and does, without any DDS: the
/// services answer from it, the publishers sample it. Not thread-safe; the
/// owner serialises access.
class SimState {
 public:
  using Clock = std::chrono::steady_clock;

  /// A robot as `options` (completed, see CompleteOptions) describe it, at
  /// rest at `now`. Its description files are not loaded here.
  SimState(const SimOptions& options, Clock::time_point now);

  /// Advances the joints and the gripper to `now`, and lets an armed task
  /// fault strike (see task_fault).
  void Step(Clock::time_point now);
  /// Switches the control mode; ends tasks (as of the last Step), travel and
  /// torque control, and lets a moving arm slow down to rest over a few
  /// hundred milliseconds.
  /// False for a number outside 1 to 12. Cancels a mode still to start.
  bool SwitchMode(std::int32_t mode);
  /// Carries out a mode request received at `now`: as SwitchMode, or, with
  /// mode_start_delay and a mode other than IDLE, IDLE at once and `mode`
  /// once the delay has passed, or, with idle_switch_delay and IDLE, the
  /// current mode kept until that delay has passed. False for a number
  /// outside 1 to 12.
  bool RequestMode(std::int32_t mode, Clock::time_point now);
  /// Enables the robot; false while the E-stop is engaged.
  bool Enable();
  /// Clears a fault of the operation state, at once or, with
  /// SimOptions::fault_clear_delay, that long after `now`.
  void ClearFault(Clock::time_point now);
  /// Puts the safety system in its recovery state with the joints at
  /// `positions`, which may lie outside their limits.
  void EnterRecovery(const std::vector<double>& positions);
  /// Whether the robot reports itself busy at `now`.
  bool busy(Clock::time_point now) const;

  /// The options the robot was built with.
  const SimOptions& options() const { return options_; }
  /// The current control mode (1 to 12).
  std::int16_t mode() const { return mode_; }
  /// The arm's chain from the root of the description it serves
  /// ("<serial number>.urdf" of `descriptions`) to its flange link, read
  /// again whenever `descriptions` changes; null when the description cannot
  /// be read, has no flange link or not the arm's joint count.
  const ArmChain* arm() const;

  StatusWords status;
  /// Set by a test to force the busy flag; empty to follow the tasks.
  std::optional<bool> busy_override;
  /// The robot's count of real-time commands that arrived too late.
  std::int64_t timeliness_failures = 0;
  /// The TCP pose commanded in the Cartesian modes (x, y, z, qw, qx, qy,
  /// qz), where the TCP was when the robot entered one of them; also the
  /// TCP of an arm whose description cannot be read (see PosesOf).
  std::array<float, 7> tcp_pose{0.5F, 0.0F, 0.4F, 1.0F, 0.0F, 0.0F, 0.0F};

  /// The joints, one per external axis and arm joint, external axes first.
  JointMotion joints;
  /// The devices, the gripper among them.
  DeviceSet devices;
  ToolBox tools;
  NamedItems<SimWorkCoord> work_coords;
  /// Trajectory files, by name.
  FileStore trajectories;
  /// Project files ("<project>.proj" and "<project>.plan"), by name.
  FileStore projects;
  /// The arm description and its meshes (see LoadArmDescription).
  FileStore descriptions;
  /// Plans and primitives.
  TaskRunner tasks;
  /// A fault armed by a test to strike during a plan or primitive. A fault
  /// of the operation state (14), an engaged E-stop or a category-0 stop
  /// halts the joints and holds the task, so that the robot keeps reporting
  /// itself busy (and a MoveJ its target not reached) until the mode changes
  /// or the plan is stopped; a stop to IDLE switches the mode, which ends the
  /// task.
  TaskFault task_fault;
  GlobalVariables global_variables;
  PtpSettings ptp;
  /// Velocity scale of plans and primitives, percent (a test may set a
  /// fraction, which the plan information reports as it is).
  double velocity_scale = 100;
  /// Last value set per digital output port (0 or 1).
  std::array<std::int32_t, 18> digital_outputs{};
  /// Set by a test to report only this many joints in the joint lists of
  /// the basic stream data, as a faulty robot might; empty for all.
  std::optional<std::size_t> reported_joints;
  /// Whether the brakes are engaged (brake command of the medical model).
  bool brakes_engaged = false;
  /// Set by a test: how long the robot stays in IDLE after accepting a
  /// request for another mode before it runs that mode, as a controller that
  /// takes a while to start does; 0 to switch at once.
  std::chrono::milliseconds mode_start_delay{0};
  /// Set by a test: how long the robot keeps its mode after accepting a
  /// request for IDLE, as a controller that reports the switch late does; 0
  /// to switch at once.
  std::chrono::milliseconds idle_switch_delay{0};
  /// Set by a test to keep this joint where it is in the automatic-recovery
  /// mode (a blocked joint), so that the recovery leaves it outside its
  /// limits; empty for none.
  std::optional<std::size_t> recovery_blocked_joint;

 private:
  // What the robot does when a task fault of `kind` strikes at `now`.
  void Strike(TaskFault::Kind kind, Clock::time_point now);
  // Ends a fault whose requested clearing is due at `now`.
  void ClearDueFault(Clock::time_point now);
  // Starts a requested mode whose start is due at `now`.
  void StartDueMode(Clock::time_point now);

  SimOptions options_;
  std::int16_t mode_;
  Clock::time_point last_step_;
  // When a requested fault clearing takes effect.
  std::optional<Clock::time_point> fault_clears_at_;
  // The chain read from `descriptions` at revision `arm_revision_`.
  mutable std::optional<std::uint64_t> arm_revision_;
  mutable std::optional<ArmChain> arm_;
  // A requested mode still to start, and when it starts.
  struct PendingMode {
    std::int16_t mode;
    Clock::time_point starts_at;
  };
  std::optional<PendingMode> pending_mode_;
};

}  // namespace zantic::sim
