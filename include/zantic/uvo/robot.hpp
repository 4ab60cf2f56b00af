#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "zantic/uvo/coord_type.hpp"
#include "zantic/uvo/data.hpp"
#include "zantic/uvo/export.hpp"
#include "zantic/uvo/mode.hpp"
#include "zantic/uvo/nrt_cartesian_cmd.hpp"
#include "zantic/uvo/operational_status.hpp"
#include "zantic/uvo/param_value.hpp"

namespace zantic::uvo {

class Device;
class FileIO;
class Gripper;
class Maintenance;
class Model;
class Safety;
class Tool;
class WorkCoord;

/// The user program's handle on one robot arm.
///
/// Several clients may share one robot: other programs, or a `lite` monitor
/// beside the controlling program. A request is answered by the robot's reply
/// that echoes its command number; replies to other commands are ignored.
///
/// What the library cannot know: the wire carries no request identifier, so
/// a reply is matched to a request by its command number alone. Hence:
/// - a reply to the same command requested by another client at about the
///   same time may answer this client's request;
/// - even with one client, a reply that arrives after its attempt's time
///   (2 s) can be taken by the next call of the same command: that call may
///   then return the earlier request's result (another coordinate's pose, or
///   success for a plan the robot refused);
/// - a request whose attempts timed out may still be carried out by the
///   robot later, once per attempt (up to three times).
///
/// A careful caller therefore treats a call that failed for lack of a reply
/// as of unknown outcome: it reads the robot's state back (mode(),
/// plan_info(), the name lists and poses of the peripheral classes) before it
/// repeats the request, does not repeat a request that must not run twice
/// without that check, and after such a failure confirms the result of the
/// next call of the same command against that state.
///
/// Constructing it reaches the robot over DDS: it joins the robot's domain,
/// waits for the robot's real-time states, checks that the robot's services
/// run the versions this library was built for and reads the robot's
/// description. When the constructor returns the robot is connected and
/// described; when it throws, nothing is left running.
///
/// Construct one Robot per arm in a process: a second Robot for the same arm
/// in the same process would send a second heartbeat and a second stream of
/// commands and is not supported. Robots of different arms may live side by
/// side. An idle connected Robot keeps about 18 MB resident; in a process that
/// locks its memory, as a Scheduler does, everything it reserves is resident:
/// about 168 MB, mostly the DDS library's buffers.
///
/// A robot that falls silent: every 50 ms the connection monitor looks whether
/// each of the robot's two streams has brought a new sample, the real-time
/// states (control mode, busy flag, gripper) and the data stream (measured
/// states, status words, inputs). A stream without a new sample at 21 looks in
/// a row (about 1.05 s) counts as stopped: the real-time states make the robot
/// lost (connected() false), the data stream alone leaves connected() true.
/// Either way, of the other queries only operational_status() and operational()
/// change, to UNKNOWN ("Unknown status") and false, so that every command that
/// requires an operational robot refuses, Stop() included. The rest keep the
/// last sample they got: fault(), stopped(), reduced(), recovery(),
/// estop_released(), enabling_button_pressed(), digital_inputs(), states(),
/// actions() and Safety::safety_inputs() that of the data stream; mode() and
/// busy() that of the real-time states, which stay live while only the data
/// stream has stopped. The live status returns at the first look after the next
/// sample, within about 50 ms of it. This rule assumes that the robot sends
/// each stream more often than once a second (the simulated robot sends its
/// data stream every 4 ms by default): a slower stream makes the status
/// flicker, UNKNOWN for the end of every period; with a data-stream sample
/// every 1.3 s, operational() changed 12 times in 8 s. A lite instance has no
/// monitor: none of this applies to it.
///
/// The state queries read what the robot last reported, without talking to
/// it, may be called from any thread and throw nothing. The other operations
/// throw std::invalid_argument for input out of range, before anything is
/// sent; std::runtime_error when the robot is not operational or does not
/// answer a request (up to three attempts of 2 s each); std::logic_error when
/// the robot is not in a control mode that allows the operation. Each
/// operation's `@throws` says which apply. A Robot can be neither copied nor moved; the
/// peripheral classes built from it keep the connection alive even after it
/// is destroyed, but those that take it by reference must not outlive it.
class ZANTIC_UVO_API Robot {
 public:
  /// Connects to the robot `serial_number` ("Varno4s-123" or "Varno4s_123";
  /// spaces are ignored). Blocks until the robot is connected and described:
  /// with a robot that answers, about 1.5 s; without one, the constructor
  /// throws after about 3.3 s (about 1.3 s to set up the DDS participants and
  /// channels, then 2 s of waiting for the robot).
  ///
  /// @param serial_number  Model name, one separator ('-' or '_'), number.
  /// @param network_interface_whitelist  IPv4 addresses ("192.168.2.100") of
  ///        this machine's own interfaces that DDS may use; empty: every
  ///        interface. Fast DDS ignores any other entry (an interface name
  ///        such as "eth0", a host name, an address of another machine): the
  ///        constructor names the entries that are not IPv4 addresses in one
  ///        warning line and goes on, and when no usable entry is left the
  ///        robot is not found.
  /// @param verbose  Print a banner, progress and connection messages.
  /// @param lite  A reduced instance: no heartbeat, no motion commands, no
  ///        stream data or event log and no wait for the connection; the
  ///        state queries that rely on stream data keep their initial values.
  ///        A warning says so.
  /// @throws std::invalid_argument  The serial number contains a zero byte
  ///         ("Input parameter [serial_number] contains a zero byte") or does
  ///         not have exactly one separator ("Format of the provided robot
  ///         serial number [...] is invalid"); nothing has been sent.
  /// @throws std::logic_error  Before connecting: unknown robot model ("Robot
  ///         model [...] is not supported"). After connecting: robot services
  ///         of other versions ("Version of this client is incompatible with
  ///         robot [...]"), a model without nominal stiffness ("Unsupported
  ///         robot model"), or joint limits of 0 reported by the robot ("One
  ///         or more robot joint limits received from server are invalid").
  /// @throws std::runtime_error  DDS set-up failed ("Failed to create DDS
  ///         ..." or "Failed to start communication services"), the
  ///         robot was not found within about 3.3 s ("Failed to connect to
  ///         [...]. Please check that: ..."), or it did not answer a version
  ///         or robot-information request ("Failed to sync UVO server
  ///         version", "Failed to sync QEL server version", "Failed to obtain
  ///         robot information"), or it reported joint counts that cannot be
  ///         used, refused before anything is sized by them: more joints than
  ///         an arm of the known families (at most 7 joints) with up to 8
  ///         external axes has ("Robot degrees of freedom received from server
  ///         are out of range: [DoF], expecting at most [15]"), external axes
  ///         and arm joints that do not add up to the total ("... are
  ///         inconsistent: [DoF_e] external + [DoF_m] arm != [DoF] in total"),
  ///         or a negative count ("... are negative: [DoF_e] external,
  ///         [DoF_m] arm, [DoF] in total").
  explicit Robot(const std::string& serial_number, const std::vector<std::string>& network_interface_whitelist = {},
                 bool verbose = true, bool lite = false);

  /// Releases the connection once no peripheral object shares it any more.
  /// Sends nothing to the robot: the robot stays in its current control mode
  /// (a robot in a real-time mode then stops receiving commands and reacts as
  /// its own controller does to a lost stream). Call Stop() first to leave
  /// the robot in IDLE.
  virtual ~Robot();

  /// Not copyable (nor movable): one handle per connection.
  Robot(const Robot&) = delete;
  /// Not assignable.
  Robot& operator=(const Robot&) = delete;

  /// Whether the robot's real-time states keep arriving (a pause of about a
  /// second counts as disconnected). Always false for a lite instance.
  [[nodiscard]] bool connected() const;

  /// Whether this is a lite instance.
  [[nodiscard]] bool lite() const;

  /// The robot's description read at construction: serial number, model,
  /// joint counts, joint limits and nominal stiffness.
  [[nodiscard]] RobotInfo info() const;

  /// The robot's current control mode. Mode numbers the library does not
  /// know read as Mode::UNKNOWN; the internal automatic-recovery mode reads
  /// as the number 12, outside the named enumerators.
  [[nodiscard]] Mode mode() const;

  /// The robot's latest measured states (empty vectors and zeros before the
  /// first sample). They change at the rate of the robot's data stream (the
  /// simulated robot's default is 250 Hz, `--stream-period-ms`), so calling
  /// faster than that returns the same sample again. Returns a copy: each
  /// call allocates (9 heap allocations for a 7-joint arm), unlike the
  /// Stream operations; in a control loop, call it once per cycle at most.
  [[nodiscard]] RobotStates states() const;

  /// The robot's latest commanded targets, at the rate of the robot's data
  /// stream like states(). Returns a copy (3 heap allocations per call).
  [[nodiscard]] RobotActions actions() const;

  /// Whether every motor-side joint velocity is at most 0.017 rad/s in
  /// magnitude (true before the first sample).
  [[nodiscard]] bool stopped() const;

  /// Whether the robot accepts motion commands: operational_status() is
  /// READY or IN_REDUCED_STATE. False while the robot is lost or its data
  /// stream has stalled (see operational_status()).
  [[nodiscard]] bool operational() const;

  /// The robot's operational status, derived from its latest safety state,
  /// operation state and E-stop flag. While the robot is lost (connected()
  /// false on an instance that is not lite), UNKNOWN ("Unknown status")
  /// whatever the last sample said, so that every command that requires an
  /// operational robot refuses; the live status returns with the connection.
  /// Likewise UNKNOWN, on an instance that is not lite, while the data
  /// stream that carries the status (see states()) has delivered no sample
  /// for longer than the real-time states may before the robot counts as
  /// lost (about 1.05 s), although connected() stays true; the live status
  /// returns within about 50 ms of the stream's next sample. The other
  /// queries keep the last sample meanwhile (see the class comment).
  [[nodiscard]] OperationalStatus operational_status() const;

  /// Whether the robot is busy executing a command.
  [[nodiscard]] bool busy() const;

  /// Whether the robot is in one of its fault states.
  [[nodiscard]] bool fault() const;

  /// Whether the robot runs in its reduced safety state.
  [[nodiscard]] bool reduced() const;

  /// Whether the robot is in its recovery safety state.
  [[nodiscard]] bool recovery() const;

  /// Whether the emergency stop is released.
  [[nodiscard]] bool estop_released() const;

  /// Whether the enabling button is pressed.
  [[nodiscard]] bool enabling_button_pressed() const;

  /// Whether more real-time commands than the set limit (see
  /// SetTimelinessFailureLimit) missed their deadline within the last second.
  [[nodiscard]] bool reached_timeliness_failure_limit() const;

  /// The events the robot reported since the connection, oldest first: the
  /// most recent 10000, older ones being dropped. The texts are the robot's
  /// bytes as received, each cut at 2048 bytes (see RobotEvent); the console
  /// line of each event shows its description with the control characters
  /// escaped, cut at 2048 bytes of escaped text, whole escapes only, and
  /// marked " [... cut from <size> bytes]" with the size the robot sent.
  /// Empty for a `lite` Robot.
  [[nodiscard]] std::vector<RobotEvent> event_log() const;

  /// The robot's digital inputs 0 to 17.
  [[nodiscard]] std::array<bool, 18> digital_inputs() const;

  /// Sets the share of real-time commands per second, in percent of 1000
  /// commands, that may miss their deadline before
  /// reached_timeliness_failure_limit() turns true (2 until set).
  /// @throws std::invalid_argument  `percentage` is below 0, above 100 or NaN.
  void SetTimelinessFailureLimit(double percentage);

  /// @name Control modes
  /// Blocking: each sends requests to the robot (up to three attempts of 2 s
  /// each) and may wait for the arm. Never call them from a control loop.
  ///@{

  /// Switches the robot to control mode `mode`. From any mode but IDLE the
  /// robot is first switched to IDLE and the arm given up to 700 ms to come
  /// to rest (the switch goes on after that even while it still moves);
  /// switching IDLE to IDLE sends nothing. Once the robot has accepted the
  /// mode, resets the command count of the motion commands, so that the first
  /// command streamed in the new mode, from any thread, is counted 1 (unless
  /// a Stream call of another thread was already past its mode check when
  /// the count was reset: its command then takes count 1, and the first one
  /// of the new mode count 2); then
  /// returns once the robot's real-time states report the new mode, so that
  /// the next command sees it. That last wait lasts at most 1 s (and one
  /// check of 1 ms) and ends at once when the robot is lost (connected()
  /// false on an instance that is not lite); either way the call returns
  /// normally.
  /// @param mode  Any mode but UNKNOWN.
  /// @throws std::invalid_argument  `mode` is UNKNOWN or not a Mode, or a
  ///         joint mode (RT_JOINT_TORQUE to NRT_JOINT_POSITION) on a Dawnreach.
  /// @throws std::logic_error  The robot is not operational (not checked for a
  ///         lite instance) or reports an unknown control mode.
  /// @throws std::runtime_error  A request for IDLE or for `mode` failed
  ///         ("Failed to switch control mode to ..."); after a failure past the
  ///         request for IDLE the robot stays in IDLE.
  void SwitchMode(Mode mode);

  /// Brings the robot to IDLE as SwitchMode(Mode::IDLE) does; returns at once,
  /// sending nothing, while the robot is in a fault (fault(), as of the last
  /// sample of the data stream).
  /// @throws  What SwitchMode throws. While the robot is lost or its data
  ///          stream has stopped (see operational_status()) that is
  ///          std::logic_error "[zantic::uvo::Robot::SwitchMode] Robot is not
  ///          operational: Unknown status", unless the last sample showed a
  ///          fault.
  void Stop();

  /// Drives the joints that have left their position limits back inside them.
  /// Acts only while the robot's safety system is in its recovery state
  /// (returns at once, sending nothing, otherwise): requests the
  /// automatic-recovery mode (number 12) and commands each joint above its
  /// upper limit to 0.18 rad below it, each below its lower limit to 0.18 rad
  /// above it, at most 0.18 rad/s and 0.5 rad/s^2; then waits, checking every
  /// 500 ms, until the arm has come to rest with every joint inside its limits.
  /// The wait's limit is the time of the commanded motion (the largest distance
  /// at 0.18 rad/s, plus 0.36 s to speed up and slow down, rounded up to the
  /// millisecond and at most one hour) and 3 s more, counted from the command;
  /// since the checks are 500 ms apart, the wait ends at the latest at the
  /// first check at or after that limit, up to 0.5 s past it. An arm at rest
  /// outside its limits is given all of it. The mode request before the wait
  /// takes up to three attempts of 2 s. The robot stays in mode 12 and must be
  /// rebooted.
  /// @throws std::runtime_error  The robot's states do not hold one position
  ///         per joint, or hold one that is NaN or infinite ("One or more
  ///         robot joint positions received from server are not finite"),
  ///         both refused before the mode request, nothing sent; the mode
  ///         request failed ("Failed to enter automatic recovery mode"),
  ///         during the wait the robot disconnected or reported a fault, the
  ///         arm was still moving when the wait ended ("Robot did not come to
  ///         rest in time during automatic recovery"; also when the robot's
  ///         stream data stopped arriving), or a joint is still outside its
  ///         limits at rest ("Joints are still outside their limits after
  ///         automatic recovery").
  void RunAutoRecovery();
  ///@}

  /// @name Motion streaming and motion commands
  /// Each call sends one command on the motion-commands topic, best effort,
  /// without waiting for the robot. Before sending, each checks, in this
  /// order, that the robot is operational (also for a lite instance), that it
  /// is in one of the modes the operation accepts, and the arguments; nothing
  /// is sent when a check fails. Joint vectors hold `DoF` entries (info()).
  /// Values travel as 32-bit reals: a value that is not finite as one (NaN,
  /// an infinity, a magnitude above about 3.4e38) is refused with
  /// std::invalid_argument "Input parameter [<name>] contains value outside
  /// the valid range". A limit "greater than 0" must be at least the double
  /// epsilon (about 2.2e-16).
  ///
  /// The three Stream operations are meant for the user's real-time loop, one
  /// call per cycle: when they succeed they neither log nor throw, and after a
  /// thread's first call the library allocates nothing of its own (the DDS
  /// write underneath may). With `verbose`, while
  /// reached_timeliness_failure_limit() is true, each call logs a warning and
  /// still sends. When the robot dies, the calls go on returning normally,
  /// their commands reaching no one, for about one second, until the
  /// connection monitor declares the robot lost (connected() false); from
  /// then on they throw "Robot is not operational: Unknown status".
  /// Streaming from a Scheduler task at 1 kHz (the whole program
  /// is examples/joint_position_loop.cpp): build the Scheduler before
  /// SwitchMode, since building one in a process that already holds a Robot
  /// takes about 70 to 90 ms in which a robot in a real-time mode would get
  /// no commands; size every vector before the loop; Stop() at the end,
  /// since destroying the Robot leaves the robot in its mode.
  /// @code
  /// zantic::uvo::Scheduler scheduler;
  /// std::vector<double> q_d = robot.states().q, dq_d(q_d.size(), 0.0), ddq_d(q_d.size(), 0.0);
  /// scheduler.AddTask([&] { robot.StreamJointPosition(q_d, dq_d, ddq_d); }, "control", 1, 95, -1);
  /// robot.SwitchMode(zantic::uvo::Mode::RT_JOINT_POSITION);
  /// scheduler.Start();
  /// // ... the task changes q_d cycle by cycle ...
  /// scheduler.Stop();
  /// robot.Stop();
  /// @endcode
  ///@{

  /// Streams joint torques, in mode RT_JOINT_TORQUE.
  /// @param torques  Joint torques [Nm], `DoF` entries.
  /// @param option_1  First torque option of the robot's controller.
  /// @param option_2  Second torque option of the robot's controller.
  /// @param friction_comp_scale  Friction compensation [%], 0 to 100.
  /// @throws std::runtime_error  The robot is not operational.
  /// @throws std::logic_error  The robot is not in RT_JOINT_TORQUE.
  /// @throws std::invalid_argument  A size other than `DoF`, a scale
  ///         outside 0 to 100 (or NaN), or a torque not finite as a 32-bit real.
  void StreamJointTorque(const std::vector<double>& torques, bool option_1, bool option_2,
                         double friction_comp_scale);

  /// Streams joint positions, in mode RT_JOINT_IMPEDANCE or RT_JOINT_POSITION.
  /// @param positions  Joint positions [rad], `DoF` entries.
  /// @param velocities  Joint velocities [rad/s], `DoF` entries.
  /// @param accelerations  Joint accelerations [rad/s^2], `DoF` entries.
  /// @throws std::runtime_error  The robot is not operational.
  /// @throws std::logic_error  The robot is in neither mode.
  /// @throws std::invalid_argument  A vector without `DoF` entries, or a value
  ///         not finite as a 32-bit real.
  void StreamJointPosition(const std::vector<double>& positions, const std::vector<double>& velocities,
                           const std::vector<double>& accelerations);

  /// Streams a Cartesian motion and force target, in mode
  /// RT_CARTESIAN_MOTION_FORCE.
  /// @param pose  TCP pose: position [m], then quaternion w, x, y, z.
  /// @param wrench  Wrench: force [N], then moment [Nm].
  /// @param velocity  TCP velocity: linear [m/s], then angular [rad/s].
  /// @param acceleration  TCP acceleration: linear [m/s^2], then angular [rad/s^2].
  /// @throws std::runtime_error  The robot is not operational.
  /// @throws std::logic_error  The robot is not in RT_CARTESIAN_MOTION_FORCE.
  /// @throws std::invalid_argument  A value not finite as a 32-bit real.
  void StreamCartesianMotionForce(const std::array<double, 7>& pose, const std::array<double, 6>& wrench,
                                  const std::array<double, 6>& velocity, const std::array<double, 6>& acceleration);

  /// Sends a joint target that the robot reaches on its own, in mode
  /// NRT_JOINT_IMPEDANCE or NRT_JOINT_POSITION.
  /// @param positions  Target joint positions [rad], `DoF` entries.
  /// @param velocities  Target joint velocities [rad/s], `DoF` entries.
  /// @param max_vel  Joint velocity limits [rad/s], `DoF` entries, each greater than 0.
  /// @param max_acc  Joint acceleration limits [rad/s^2], `DoF` entries, each greater than 0.
  /// @throws std::runtime_error  The robot is not operational.
  /// @throws std::logic_error  The robot is in neither mode.
  /// @throws std::invalid_argument  A vector without `DoF` entries (checked
  ///         in the order of the parameters), a limit not greater than 0, or
  ///         a value not finite as a 32-bit real.
  void SendJointPosition(const std::vector<double>& positions, const std::vector<double>& velocities,
                         const std::vector<double>& max_vel, const std::vector<double>& max_acc);

  /// Sends a Cartesian motion and force target that the robot reaches on its
  /// own, in mode NRT_CARTESIAN_MOTION_FORCE or NRT_SUPER_PRIMITIVE.
  /// @param pose  TCP pose: position [m], then quaternion w, x, y, z.
  /// @param wrench  Wrench: force [N], then moment [Nm].
  /// @param velocity  TCP velocity: linear [m/s], then angular [rad/s].
  /// @param max_linear_vel  Linear velocity limit [m/s], greater than 0.
  /// @param max_angular_vel  Angular velocity limit [rad/s], greater than 0.
  /// @param max_linear_acc  Linear acceleration limit [m/s^2], greater than 0.
  /// @param max_angular_acc  Angular acceleration limit [rad/s^2], greater than 0.
  /// @throws std::runtime_error  The robot is not operational.
  /// @throws std::logic_error  The robot is in neither mode.
  /// @throws std::invalid_argument  A limit not greater than 0, or a value
  ///         not finite as a 32-bit real.
  void SendCartesianMotionForce(const std::array<double, 7>& pose, const std::array<double, 6>& wrench,
                                const std::array<double, 6>& velocity, double max_linear_vel,
                                double max_angular_vel, double max_linear_acc, double max_angular_acc);

  /// Sends a path of Cartesian waypoints, each with the joint positions that
  /// go with it, in mode NRT_SUPER_PRIMITIVE.
  /// @param cart_cmds  The waypoints, in order; not empty.
  /// @param joint_pos  Joint positions [rad] of each waypoint, `DoF` entries each.
  /// @throws std::runtime_error  The robot is not operational.
  /// @throws std::logic_error  The robot is not in NRT_SUPER_PRIMITIVE.
  /// @throws std::invalid_argument  An empty list, lists of different
  ///         lengths, joint positions without `DoF` entries, a limit of a
  ///         waypoint not greater than 0, a negative duration, or a value not
  ///         finite as a 32-bit real ("Input parameter [cart_cmds] contains
  ///         value outside the valid range", or [joint_pos]).
  void SendMultiCartesianMotionForce(const std::vector<NrtCartesianCmd>& cart_cmds,
                                     const std::vector<std::vector<double>>& joint_pos);
  ///@}

  /// @name Non-real-time commands and settings
  /// Each sends one blocking request to the robot (up to three attempts of
  /// 2 s) after checking the control mode where the setting has one, then its
  /// arguments; nothing is sent when a check fails. Reals travel as 32-bit
  /// values. Unless said otherwise a failed request throws std::runtime_error
  /// "Failed to deliver the request", a wrong mode std::logic_error "Robot is
  /// not in an applicable control mode" and a bad argument
  /// std::invalid_argument. Bounds are inclusive; NaN is outside every range.
  /// A value without a bound of its own that is not finite as a 32-bit real
  /// (NaN, an infinity, a magnitude above about 3.4e38) is refused with
  /// "Input parameter [<name>] contains value outside the valid range".
  ///@{

  /// Enables the robot (releases its brakes and powers the drives).
  /// @throws std::logic_error  The robot is not connected (always so for a
  ///         lite instance), or the E-stop is engaged.
  /// @throws std::runtime_error  The request failed.
  void Enable();

  /// Asks the robot to clear its fault, then checks once a second whether
  /// the fault is gone.
  ///
  /// It returns true at the first check where fault() is false. fault() is
  /// the robot's fault states alone: an engaged E-stop or a category-0 stop
  /// is not a fault that this clears, so the call may return true while the
  /// robot still cannot move; check operational() afterwards.
  /// @param timeout_sec  Seconds to wait at most; 0 returns after the request
  ///        without waiting.
  /// @return Whether fault() was false at one of the checks.
  /// @throws std::runtime_error  The request failed.
  bool ClearFault(unsigned int timeout_sec);

  /// Sets digital outputs, in any mode.
  /// @param digital_outputs  Port number (0 to 17) to its value; the ports
  ///        not given keep their values.
  /// @throws std::invalid_argument  A port above 17.
  void SetDigitalOutputs(const std::map<unsigned int, bool>& digital_outputs);

  /// Engages or releases the brakes of a medical robot (model Varno4M) whose
  /// arm is at rest.
  /// @throws std::logic_error  Another model, or the arm is moving.
  /// @throws std::runtime_error  "Failed to engage the robot brakes" (or
  ///         "release") when the request failed.
  void Brake(bool engage);

  /// Locks or unlocks the external axes, in IDLE.
  /// @throws std::logic_error  "Robot is not in IDLE mode".
  void LockExternalAxes(bool lock);

  /// Starts or ends the synchronisation with a positioner, in any mode.
  void SyncWithPositioner(bool sync);

  /// Sets the velocity scale of plans and primitives, in
  /// NRT_PLAN_EXECUTION or NRT_PRIMITIVE_EXECUTION.
  /// @param velocity_scale  Percent, 0 to 100.
  void SetVelocityScale(unsigned int velocity_scale);

  /// Sets the Cartesian impedance, in the Cartesian modes (9, 10, 11).
  /// @param K_x  Stiffness: translational [N/m], then rotational [Nm/rad],
  ///        each from 0 to its `K_x_nom` (info()).
  /// @param Z_x  Damping ratios, each from 0.3 to 0.8.
  void SetCartesianImpedance(const std::array<double, 6>& K_x, const std::array<double, 6>& Z_x);

  /// Sets the joint impedance, in RT_JOINT_IMPEDANCE or NRT_JOINT_IMPEDANCE.
  /// @param K_q  Stiffness [Nm/rad], `DoF` entries, each from 0 to its
  ///        `K_q_nom` (info()). An external axis takes any non-negative
  ///        stiffness that is finite as a 32-bit real. When `K_q_nom` holds
  ///        n < `DoF` entries (the arm's joints alone), they bound the last n
  ///        joints, and the leading `DoF` - n joints, the external axes, take
  ///        any such stiffness.
  /// @param Z_q  Damping ratios, `DoF` entries from 0.3 to 0.8; empty: 0.7 each.
  void SetJointImpedance(const std::vector<double>& K_q, const std::vector<double>& Z_q);

  /// Sets the largest contact wrench, in the Cartesian modes.
  /// @param max_wrench  Force [N], then moment [Nm], none negative, each
  ///        finite as a 32-bit real.
  void SetMaxContactWrench(const std::array<double, 6>& max_wrench);

  /// Sets the reference posture of the null space, in the Cartesian modes.
  /// @param ref_positions  Joint positions [rad], `DoF` entries within the
  ///        joint limits.
  void SetNullSpacePosture(const std::vector<double>& ref_positions);

  /// Weighs the objectives of the null space, in the Cartesian modes.
  /// @param linear_manipulability  0 to 1.
  /// @param angular_manipulability  0 to 1.
  /// @param ref_positions_tracking  0.1 to 1.
  void SetNullSpaceObjectives(double linear_manipulability, double angular_manipulability,
                              double ref_positions_tracking);

  /// Scales the joint inertia shaped by the controller, in RT_JOINT_IMPEDANCE
  /// or NRT_JOINT_IMPEDANCE.
  /// @param inertia_scales  `DoF` factors from 0.75 to 1.
  void SetJointInertiaScale(const std::vector<double>& inertia_scales);

  /// Sets the largest contact torques, in RT_JOINT_IMPEDANCE or
  /// NRT_JOINT_IMPEDANCE.
  /// @param max_torques  `DoF` torques [Nm], each from 0 to its `tau_max` (info()).
  void SetMaxContactTorque(const std::vector<double>& max_torques);

  /// Chooses the force-controlled Cartesian axes, in the Cartesian modes.
  /// @param enabled_axes  x, y, z, rx, ry, rz: true for force control.
  /// @param max_linear_vel  Linear velocity limits [m/s] along x, y, z, each
  ///        from 0.005 to 2.
  void SetForceControlAxis(const std::array<bool, 6>& enabled_axes, const std::array<double, 3>& max_linear_vel);

  /// Sets the frame of force control, in the Cartesian modes.
  /// @param root_coord  Frame that `frame_pose` is given in.
  /// @param frame_pose  Pose of the force-control frame: position [m], then
  ///        quaternion w, x, y, z.
  /// @throws std::invalid_argument  `root_coord` is neither WORLD nor TCP, or
  ///         a value of `frame_pose` is not finite as a 32-bit real.
  void SetForceControlFrame(CoordType root_coord, const std::array<double, 7>& frame_pose);

  /// Turns passive force control on or off, in IDLE.
  /// @throws std::logic_error  "Robot is not in IDLE mode".
  void SetPassiveForceControl(bool enable);
  ///@}

  /// @name Plans
  /// Programs stored on the robot, run in Mode::NRT_PLAN_EXECUTION. Each call
  /// sends a blocking request (up to three attempts of 2 s; plan_info one of
  /// 2 s); a failed mode check sends nothing.
  /// @{

  /// The names of the plans stored on the robot, in the robot's order.
  /// Answers in any mode.
  /// @throws std::runtime_error  No reply from the robot.
  [[nodiscard]] std::vector<std::string> plan_list() const;

  /// The state of plan execution.
  /// @throws std::logic_error  The robot is not in Mode::NRT_PLAN_EXECUTION.
  /// @throws std::runtime_error  No reply from the robot.
  /// @throws std::invalid_argument, std::out_of_range  The robot's velocity
  ///         scale or step flag is not a number.
  [[nodiscard]] PlanInfo plan_info() const;

  /// Starts a plan stored on the robot.
  /// @param plan_name  The plan's name; the robot refuses names it does not know.
  /// @param exec_flag  The robot's continue flag, sent as 1 or 0.
  /// @param block  Return 300 ms after the robot accepted the request, so that
  ///        the plan has begun (the robot is not asked whether it has).
  /// @throws std::runtime_error  The robot is not operational (not checked
  ///         by a lite instance), or the request failed.
  /// @throws std::logic_error  The robot is not in Mode::NRT_PLAN_EXECUTION.
  /// @throws std::invalid_argument  `plan_name` contains a zero byte.
  void ExecutePlan(const std::string& plan_name, bool exec_flag, bool block);

  /// Starts the plan at `index` of plan_list(), which this call requests
  /// first; then as ExecutePlan by name.
  /// @throws std::invalid_argument  `index` is not below the number of plans.
  /// @throws std::runtime_error, std::logic_error, std::invalid_argument  As
  ///         plan_list() and ExecutePlan by name.
  void ExecutePlan(unsigned int index, bool exec_flag, bool block);

  /// Pauses (true) or resumes (false) the running plan.
  /// @throws std::logic_error  The robot is not in Mode::NRT_PLAN_EXECUTION.
  /// @throws std::runtime_error  The pause or resume request failed.
  void PausePlan(bool pause);

  /// Stops the running plan.
  /// @throws std::logic_error  The robot is not in Mode::NRT_PLAN_EXECUTION.
  /// @throws std::runtime_error  The request failed.
  void StopPlan();

  /// Lets plans wait at their breakpoints (true) or run through them (false).
  /// @throws std::logic_error  The robot is not in Mode::NRT_PLAN_EXECUTION.
  /// @throws std::runtime_error  The request failed.
  void SetBreakpointMode(bool enable);

  /// Continues a plan waiting at a breakpoint.
  /// @throws std::logic_error  The robot is not in Mode::NRT_PLAN_EXECUTION.
  /// @throws std::runtime_error  The request failed.
  void StepBreakpoint();
  /// @}

  /// @name Primitives and global variables
  /// Named values travel as text (see ParamToString and ParseParamValue); a
  /// request text holds at most 10000 characters. Each call sends blocking
  /// requests (up to three attempts of 2 s to the robot service, one of 2 s
  /// to the data service); every check comes before the first request.
  /// @{

  /// Starts the primitive `primitive_name` with `input_params`, sent as
  /// "name(a = 1, b = 2)" with the parameters in name order.
  ///
  /// The primitives and their parameters are the robot's own: the library
  /// checks neither names nor parameters, and the robot refuses what it does
  /// not know (std::runtime_error). The robot's documentation lists them; the
  /// simulated robot's are in sim/README.md, for example "MoveJ", which takes
  /// `target`, a JPos in degrees:
  /// @code
  /// robot.SwitchMode(zantic::uvo::Mode::NRT_PRIMITIVE_EXECUTION);
  /// robot.ExecutePrimitive("MoveJ", {{"target", zantic::uvo::JPos{{0, -20, 0, 60, 0, 30, 0}, {}}}}, true);
  /// @endcode
  /// @param primitive_name  The robot's name of the primitive.
  /// @param input_params  Parameter name to value.
  /// @param block  Return 300 ms after the robot accepted the request.
  /// @throws std::runtime_error  The robot is not operational (not checked
  ///         by a lite instance), or the request failed.
  /// @throws std::logic_error  The robot is not in Mode::NRT_PRIMITIVE_EXECUTION.
  /// @throws std::invalid_argument  `primitive_name`, or a name or text of
  ///         `input_params`, contains a zero byte; or a parameter has no text
  ///         form (a Coord with `ref_q_e` but no `ref_q_m`).
  /// @throws std::length_error  The request text exceeds 10000 characters.
  void ExecutePrimitive(const std::string& primitive_name, const std::map<std::string, ParamValue>& input_params,
                        bool block);

  /// The states of the running or last primitive, by name; empty when the
  /// robot reports none. A reply with an empty entry is asked for again, up
  /// to five replies in all.
  /// @throws std::runtime_error  No reply from the robot, or five corrupted
  ///         replies in a row.
  /// @throws std::out_of_range, std::logic_error  A value text cannot be read
  ///         (see ParseParamValue).
  [[nodiscard]] std::map<std::string, ParamValue> primitive_states() const;

  /// The robot's global variables, by name; of two entries with the same
  /// name the first counts.
  /// @throws std::runtime_error  No reply from the robot.
  /// @throws std::out_of_range, std::logic_error  A value text cannot be read
  ///         (see ParseParamValue).
  [[nodiscard]] std::map<std::string, ParamValue> global_variables() const;

  /// Sets existing global variables of the robot: one request for the
  /// names of the robot's variables (their values are not read), then one
  /// that sets them.
  /// @throws std::length_error  `global_vars` is empty, or its request text
  ///         exceeds 10000 characters.
  /// @throws std::invalid_argument  A name or text of `global_vars` contains
  ///         a zero byte (checked before any request), a name is not one of
  ///         the robot's global variables, or a value has no text form.
  /// @throws std::runtime_error  No reply from the robot, or the request failed.
  void SetGlobalVariables(const std::map<std::string, ParamValue>& global_vars);
  /// @}

 /// The implementation behind the handle; opaque to user programs.
  class Impl;

 private:
  std::unique_ptr<Impl> pimpl_;

  friend class Device;
  friend class FileIO;
  friend class Gripper;
  friend class Maintenance;
  friend class Model;
  friend class Safety;
  friend class Tool;
  friend class WorkCoord;
};

}  // namespace zantic::uvo
