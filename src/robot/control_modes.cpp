// Control modes of Robot: SwitchMode, Stop and RunAutoRecovery.
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/logger.hpp"
#include "robot/command_conversion.hpp"
#include "robot/motion_state.hpp"
#include "robot/name_tables.hpp"
#include "robot/recovery_targets.hpp"
#include "robot/request_errors.hpp"
#include "robot/robot_impl.hpp"
#include "robot/status_derivation.hpp"

namespace zantic::uvo {
namespace {

using base::Logger;
using base::LogLevel;
using namespace std::chrono_literals;

constexpr std::string_view kSwitchModeScope = "Robot::SwitchMode";
constexpr std::string_view kAutoRecoveryScope = "Robot::RunAutoRecovery";

constexpr int kFirstRequestableMode = 1;
constexpr int kLastRequestableMode = 11;
constexpr int kAutoRecoveryMode = 12;
constexpr int kIdleMode = static_cast<int>(Mode::IDLE);

// The stop wait after the request for IDLE: a check every 10 ms, given up
// after 700 ms.
constexpr int kStopCheckIntervalMs = 10;
constexpr int kStopWaitLimitMs = 700;
// How long a switch waits for the robot's real-time states to report the new
// mode, which they do within a few cycles of the reply, and how often it looks.
constexpr auto kModeReportWaitLimit = 1s;
constexpr auto kModeReportCheckInterval = 1ms;
// The rest wait of the automatic recovery: a check every 500 ms.
constexpr auto kRecoveryCheckInterval = 500ms;

// The joint modes that a Dawnreach does not run.
bool UnsupportedOnDawnreach(int mode) {
  return mode >= static_cast<int>(Mode::RT_JOINT_TORQUE) && mode <= static_cast<int>(Mode::NRT_JOINT_POSITION);
}

std::string ModeName(int mode) { return std::string(uvo_impl::kModeNames.at(static_cast<std::size_t>(mode))); }

// Sleeps for `duration`; std::this_thread::sleep_for resumes a sleep that a
// signal interrupted for the time that remains.
void Pause(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

// Joint positions `q` for the automatic recovery, which needs a position and
// limits for every joint of `info`.
std::vector<double> PositionsOfEveryJoint(std::vector<double> q, const RobotInfo& info) {
  if (!uvo_impl::CoversEveryJoint(q, info)) {
    throw std::runtime_error(
        uvo_impl::Tagged(kAutoRecoveryScope, "Joint positions or limits do not cover every joint of the robot"));
  }
  return q;
}

// Refuses positions the robot reported that are no finite 32-bit real, before
// a recovery command is built from them.
void RequireFinitePositions(const std::vector<double>& q) {
  if (!uvo_impl::AllFiniteAsFloat(q)) {
    throw std::runtime_error(
        uvo_impl::Tagged(kAutoRecoveryScope, "One or more robot joint positions received from server are not finite"));
  }
}

}  // namespace

void Robot::Impl::SwitchMode(Mode mode) {
  const int requested = static_cast<int>(mode);
  if (requested < kFirstRequestableMode || requested > kLastRequestableMode) {
    throw std::invalid_argument(uvo_impl::Tagged(kSwitchModeScope, "Invalid control mode input"));
  }
  if (model_ == RobotModel::DAWNREACH && UnsupportedOnDawnreach(requested)) {
    throw std::invalid_argument(uvo_impl::Tagged(
        kSwitchModeScope, "Control mode [" + ModeName(requested) + "] is not yet supported on Dawnreach"));
  }
  if (!lite_) {
    if (std::optional<std::string> message = NotOperational(kSwitchModeScope)) {
      throw std::logic_error(*message);
    }
  }
  const int current = client_->rt_states_sub.mode();
  if (current < kIdleMode || current > kAutoRecoveryMode) {
    throw std::logic_error(uvo_impl::Tagged(kSwitchModeScope, "Robot is in an unknown control mode"));
  }
  if (current != kIdleMode) {
    if (!client_->operations_rpc.RequestSwitchMode(kIdleMode).first) {
      throw std::runtime_error(uvo_impl::Tagged(kSwitchModeScope, "Failed to switch control mode to IDLE"));
    }
    int elapsed_ms = 0;
    do {
      Pause(std::chrono::milliseconds(kStopCheckIntervalMs));
      elapsed_ms += kStopCheckIntervalMs;
    } while (elapsed_ms < kStopWaitLimitMs && !stopped());
    Logger::instance().Debug("[zantic::uvo::Robot] Time taken to decelerate and stop the robot: {} ms", elapsed_ms);
  }
  if (requested != kIdleMode && !client_->operations_rpc.RequestSwitchMode(requested).first) {
    throw std::runtime_error(
        uvo_impl::Tagged(kSwitchModeScope, "Failed to switch control mode to [" + ModeName(requested) + "]"));
  }
  // Reset before the robot reports the new mode, so that a command streamed
  // by another thread in the new mode is counted from 1.
  client_->motion_commands_pub.ResetCommands();
  AwaitReportedMode(requested);
  if (verbose_) {
    Logger::instance().log(LogLevel::INFO, "[zantic::uvo::Robot] Control mode switched to [{}]", ModeName(requested));
  }
}

void Robot::Impl::AwaitReportedMode(int mode) const {
  const auto deadline = std::chrono::steady_clock::now() + kModeReportWaitLimit;
  while (client_->rt_states_sub.mode() != mode && !lost() && std::chrono::steady_clock::now() < deadline) {
    Pause(kModeReportCheckInterval);
  }
}

void Robot::Impl::RunAutoRecovery() {
  if (client_->qel_data_stream.primary_status() != uvo_impl::primary_status::RECOVERY) {
    Logger::instance().Debug(
        "[zantic::uvo::Robot::RunAutoRecovery] Robot system is not in recovery state, nothing to be done");
    return;
  }
  const std::vector<double> q = PositionsOfEveryJoint(client_->qel_data_stream.states().q, info_);
  RequireFinitePositions(q);
  // Built first, so that a command the wire cannot carry is refused before
  // the robot is asked for the recovery mode.
  const uvo_msgs::msg::JointCmd command = uvo_impl::RecoveryCommand(q, info_);
  if (!client_->operations_rpc.RequestSwitchMode(kAutoRecoveryMode).first) {
    throw std::runtime_error(uvo_impl::Tagged(kAutoRecoveryScope, "Failed to enter automatic recovery mode"));
  }
  client_->motion_commands_pub.SendJointCommands(kAutoRecoveryMode, command);
  if (verbose_) {
    Logger::instance().log(LogLevel::INFO, "[zantic::uvo::Robot::RunAutoRecovery] Automatic recovery in progress ...");
  }
  AwaitRecoveryRest(std::chrono::steady_clock::now() + uvo_impl::RecoveryTimeLimit(q, info_));
  const std::vector<double> rest = PositionsOfEveryJoint(client_->qel_data_stream.states().q, info_);
  if (!uvo_impl::WithinLimits(rest, info_)) {
    throw std::runtime_error(
        uvo_impl::Tagged(kAutoRecoveryScope, "Joints are still outside their limits after automatic recovery"));
  }
  if (verbose_) {
    Logger::instance().log(
        LogLevel::INFO, "[zantic::uvo::Robot::RunAutoRecovery] Automatic recovery complete, please reboot the robot");
  }
}

void Robot::Impl::AwaitRecoveryRest(std::chrono::steady_clock::time_point deadline) const {
  for (;;) {
    Pause(kRecoveryCheckInterval);
    // A sample that no longer changes would keep the wait going for ever:
    // the real-time states end it through the connection, the stream data
    // through the deadline.
    if (lost()) {
      throw std::runtime_error(uvo_impl::Tagged(kAutoRecoveryScope, "Robot disconnected during automatic recovery"));
    }
    if (fault()) {
      throw std::runtime_error(
          uvo_impl::Tagged(kAutoRecoveryScope, "Robot reported a fault during automatic recovery"));
    }
    const bool past_deadline = std::chrono::steady_clock::now() >= deadline;
    if (stopped()) {
      // An arm at rest outside its limits may not have started to move yet:
      // it has until the deadline to come back inside.
      if (past_deadline || uvo_impl::WithinLimits(PositionsOfEveryJoint(client_->qel_data_stream.states().q, info_),
                                                  info_)) {
        return;
      }
    } else if (past_deadline) {
      throw std::runtime_error(
          uvo_impl::Tagged(kAutoRecoveryScope, "Robot did not come to rest in time during automatic recovery"));
    }
  }
}

void Robot::SwitchMode(Mode mode) { pimpl_->SwitchMode(mode); }

void Robot::Stop() {
  if (pimpl_->fault()) {
    return;
  }
  pimpl_->SwitchMode(Mode::IDLE);
}

void Robot::RunAutoRecovery() { pimpl_->RunAutoRecovery(); }

}  // namespace zantic::uvo
