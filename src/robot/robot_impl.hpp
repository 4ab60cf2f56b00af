#pragma once

#include <chrono>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/uvo_client.hpp"
#include "robot/robot_model.hpp"
#include "zantic/uvo/robot.hpp"

namespace zantic::uvo {

// What stands behind a Robot: the client root of its connection (shared with
// the peripheral classes and the model), the robot model, the robot
// information and the construction flags. Every member but the client root is
// fixed once construction has finished.
class ZANTIC_UVO_HIDDEN Robot::Impl {
 public:
  using RobotModel = uvo_impl::RobotModel;

  // Reaches the robot: parses the serial number, creates and connects the
  // client root, checks both service versions and reads the robot
  // information. Every failure is thrown; the client root is released again.
  Impl(const std::string& serial_number, const std::vector<std::string>& network_interface_whitelist, bool verbose,
       bool lite);
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  virtual ~Impl() = default;

  const std::shared_ptr<uvo_impl::UVOClient>& client() const { return client_; }
  RobotModel model() const { return model_; }
  const RobotInfo& info() const { return info_; }
  bool verbose() const { return verbose_; }
  bool lite() const { return lite_; }

  // Whether the connection monitor reports the robot lost: its real-time
  // states stopped arriving. Never for a lite instance, which does not watch
  // the connection.
  bool lost() const;
  // The operational status that the latest status record gives, UNKNOWN
  // while the robot is lost or its data stream, which carries the status
  // records, has stalled (never on a lite instance, which has none).
  OperationalStatus operational_status() const;
  // The control mode of the latest real-time states sample.
  Mode mode() const;
  // Whether the motor-side joint velocities of the latest sample are all small.
  bool stopped() const;
  // Whether the latest operation state is a fault state.
  bool fault() const;

  // The checks that come before a command, each throwing with the tag of
  // `scope` ("Robot::StreamJointTorque"); neither allocates when it passes.
  //
  // Throws std::runtime_error "... Robot is not operational: <status text>"
  // unless the operational status is READY or IN_REDUCED_STATE.
  void RequireOperational(std::string_view scope) const;
  // The message RequireOperational throws, or nothing while the robot is
  // operational; for the checks that throw another kind of error.
  std::optional<std::string> NotOperational(std::string_view scope) const;
  // Throws std::logic_error "... Robot is not in an applicable control mode"
  // unless the current mode number is one of `modes`; returns that number.
  int RequireMode(std::string_view scope, std::initializer_list<int> modes) const;

  // Control modes (control_modes.cpp).
  //
  // Switches to `mode`, through IDLE with a wait of up to 700 ms for the arm
  // to stop, resets the motion commands and waits for the robot to report
  // the new mode.
  void SwitchMode(Mode mode);
  // Brings joints outside their limits back inside them while the robot is
  // in its recovery state, waits until the arm rests and checks that every
  // joint is inside its limits.
  void RunAutoRecovery();

 private:
  // Waits until the real-time states report control mode `mode`, so that a
  // command made right after a switch sees the new mode: at most one second
  // by the steady clock, and no longer once the robot is lost.
  void AwaitReportedMode(int mode) const;
  // The rest wait of the automatic recovery: checks every 500 ms until the
  // arm rests; throws std::runtime_error once the robot is lost, reports a
  // fault, or is still moving at `deadline`.
  void AwaitRecoveryRest(std::chrono::steady_clock::time_point deadline) const;
  // Asks the robot for its information and completes it for the robot's model.
  void InitRobotInfo(const std::string& serial_number);
  // Checks that both robot services run the versions this library requires.
  void CheckServerVersions(const std::string& serial_number);

  std::shared_ptr<uvo_impl::UVOClient> client_;
  RobotModel model_ = RobotModel::UNKNOWN;
  RobotInfo info_{};
  const bool verbose_;
  const bool lite_;
};

}  // namespace zantic::uvo
