#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "zantic/uvo/data.hpp"
#include "zantic/uvo/export.hpp"
#include "zantic/uvo/mode.hpp"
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
/// Constructing it reaches the robot over DDS: it joins the robot's domain,
/// waits for the robot's real-time states, checks that the robot's services
/// run the versions this library was built for and reads the robot's
/// description. When the constructor returns the robot is connected and
/// described; when it throws, nothing is left running.
///
/// Construct one Robot per arm in a process: a second Robot for the same arm
/// in the same process would send a second heartbeat and a second stream of
/// commands and is not supported. Robots of different arms may live side by
/// side.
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
  /// @throws std::invalid_argument  The serial number does not have exactly
  ///         one separator ("Format of the provided robot serial number [...]
  ///         is invalid"); nothing has been sent.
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
  ///         robot information").
  explicit Robot(const std::string& serial_number, const std::vector<std::string>& network_interface_whitelist = {},
                 bool verbose = true, bool lite = false);

  /// Releases the connection once no peripheral object shares it any more.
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
  /// first sample).
  [[nodiscard]] RobotStates states() const;

  /// The robot's latest commanded targets.
  [[nodiscard]] RobotActions actions() const;

  /// Whether every motor-side joint velocity is at most 0.017 rad/s in
  /// magnitude (true before the first sample).
  [[nodiscard]] bool stopped() const;

  /// Whether the robot accepts motion commands: operational_status() is
  /// READY or IN_REDUCED_STATE.
  [[nodiscard]] bool operational() const;

  /// The robot's operational status, derived from its latest safety state,
  /// operation state and E-stop flag.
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

  /// Every event the robot reported since the connection, oldest first.
  [[nodiscard]] std::vector<RobotEvent> event_log() const;

  /// The robot's digital inputs 0 to 17.
  [[nodiscard]] std::array<bool, 18> digital_inputs() const;

  /// Sets the share of real-time commands per second, in percent of 1000
  /// commands, that may miss their deadline before
  /// reached_timeliness_failure_limit() turns true (2 until set).
  /// @throws std::invalid_argument  `percentage` is below 0, above 100 or NaN.
  void SetTimelinessFailureLimit(double percentage);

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

  /// Starts the plan `plan_name`; the robot refuses names it does not know.
  /// @param exec_flag  The robot's continue flag, sent as 1 or 0.
  /// @param block  Return 300 ms after the robot accepted the request, so that
  ///        the plan has begun (the robot is not asked whether it has).
  /// @throws std::runtime_error  The robot is not operational (not checked
  ///         by a lite instance), or the request failed.
  /// @throws std::logic_error  The robot is not in Mode::NRT_PLAN_EXECUTION.
  void ExecutePlan(const std::string& plan_name, bool exec_flag, bool block);

  /// Starts the plan at `index` of plan_list(), which this call requests
  /// first; then as ExecutePlan by name.
  /// @throws std::invalid_argument  `index` is not below the number of plans.
  /// @throws std::runtime_error, std::logic_error  As plan_list() and
  ///         ExecutePlan by name.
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
  /// @param block  Return 300 ms after the robot accepted the request.
  /// @throws std::runtime_error  The robot is not operational (not checked
  ///         by a lite instance), or the request failed.
  /// @throws std::logic_error  The robot is not in Mode::NRT_PRIMITIVE_EXECUTION.
  /// @throws std::invalid_argument  A parameter has no text form (a Coord
  ///         with `ref_q_e` but no `ref_q_m`).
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
  /// robot's variables, then one that sets them.
  /// @throws std::length_error  `global_vars` is empty, or its request text
  ///         exceeds 10000 characters.
  /// @throws std::invalid_argument  A name is not one of the robot's global
  ///         variables, or a value has no text form.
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
