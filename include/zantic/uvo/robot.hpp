#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "zantic/uvo/data.hpp"
#include "zantic/uvo/mode.hpp"
#include "zantic/uvo/operational_status.hpp"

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
/// The robot's replies carry no request identity, so a reply to the same
/// command requested by another client at about the same time cannot be told
/// apart and may answer this client's request.
///
/// Constructing it reaches the robot over DDS: it joins the robot's domain,
/// waits for the robot's real-time states, checks that the robot's services
/// run the versions this library was built for and reads the robot's
/// description. When the constructor returns the robot is connected and
/// described; when it throws, nothing is left running.
///
/// The state queries read what the robot last reported, without talking to
/// it, and may be called from any thread. A Robot can be neither copied nor
/// moved; the peripheral classes built from it keep the connection alive even
/// after it is destroyed, but those that take it by reference must not
/// outlive it.
class Robot {
 public:
  /// Connects to the robot `serial_number` ("Varno4s-123" or "Varno4s_123";
  /// spaces are ignored).
  ///
  /// @param serial_number  Model name, one separator ('-' or '_'), number.
  /// @param network_interface_whitelist  IPv4 addresses of the local
  ///        interfaces that DDS may use; empty: every interface.
  /// @param verbose  Print a banner, progress and connection messages.
  /// @param lite  A reduced instance: no heartbeat, no motion commands, no
  ///        stream data or event log and no wait for the connection; the
  ///        state queries that rely on stream data keep their initial values.
  ///        A warning says so.
  /// @throws std::invalid_argument  The serial number does not have exactly
  ///         one separator.
  /// @throws std::logic_error  Unknown robot model, a model without nominal
  ///         stiffness ("Unsupported robot model"), robot services of other
  ///         versions ("Version of this client is incompatible with robot
  ///         [...]"), or invalid joint limits reported by the robot.
  /// @throws std::runtime_error  DDS set-up failed, the robot was not found
  ///         within about 2 s ("Failed to connect to [...]"), or it did not
  ///         answer a version or robot-information request.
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

  /// The events the robot reported since the connection, oldest first: the
  /// most recent 10000, older ones being dropped. The texts are the robot's
  /// bytes as received; the console line of each event shows its control
  /// characters escaped. Empty for a `lite` Robot.
  [[nodiscard]] std::vector<RobotEvent> event_log() const;

  /// The robot's digital inputs 0 to 17.
  [[nodiscard]] std::array<bool, 18> digital_inputs() const;

  /// Sets the share of real-time commands per second, in percent of 1000
  /// commands, that may miss their deadline before
  /// reached_timeliness_failure_limit() turns true (2 until set).
  /// @throws std::invalid_argument  `percentage` is below 0, above 100 or NaN.
  void SetTimelinessFailureLimit(double percentage);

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
