/*
 * Robot::Impl connects to a robot and holds the state that the public Robot reads: the client, the
 * model, the robot information and the lite and verbose flags. The constructor runs a fixed
 * sequence: parse the serial number, connect, check both server versions, then fetch and complete
 * the robot information. Afterwards, the status queries derive their answers from the client's
 * latest data. RequireOperational and RequireMode are the guards that operations call before
 * sending a request. Lite instances skip the publisher's DoF setup, and they never count as lost.
 */
#include "robot/robot_impl.hpp"

#include <optional>
#include <stdexcept>
#include <string>

#include "base/logger.hpp"
#include "robot/interface_whitelist.hpp"
#include "robot/motion_state.hpp"
#include "robot/name_tables.hpp"
#include "robot/request_errors.hpp"
#include "robot/robot_info_completion.hpp"
#include "robot/serial_number.hpp"
#include "robot/status_derivation.hpp"
#include "robot/version.hpp"
#include "robot/version_check.hpp"

namespace zantic::uvo {
namespace {

using base::Logger;
using base::LogLevel;

void LogBanner() {
  Logger& logger = Logger::instance();
  // The date is shown only for the banner line and switched off again after it.
  logger.SetShowDate(true);
  logger.log(LogLevel::INFO, "| | | | | | | | | |  Zantic UVO {}  | | | | | | | | | |", uvo_impl::kClientVersion);
  logger.SetShowDate(false);
}

// Shared by both version checks, so an incompatible UVO server and an incompatible QEL server give
// the same message.
[[noreturn]] void ThrowIncompatible(const std::string& serial_number) {
  throw std::logic_error("[zantic::uvo::Robot] Version of this client is incompatible with robot [" + serial_number +
                         "]");
}

}  // namespace

Robot::Impl::Impl(const std::string& serial_number, const std::vector<std::string>& network_interface_whitelist,
                  bool verbose, bool lite)
    : verbose_(verbose), lite_(lite) {
  if (verbose_) {
    LogBanner();
  }
  if (lite_) {
    Logger::instance().log(LogLevel::WARN, "[zantic::uvo::Robot] This lite instance has limited functionalities");
  }
  // The serial number is parsed before any connection, so a malformed one fails without network
  // work. From here on, the normalised form is used.
  const uvo_impl::SerialNumber serial = uvo_impl::ParseSerialNumber(serial_number);
  model_ = serial.model;
  if (const auto warning = uvo_impl::WhitelistWarning(network_interface_whitelist)) {
    Logger::instance().log(LogLevel::WARN, "{}", *warning);
  }
  client_ = std::make_shared<uvo_impl::UVOClient>(network_interface_whitelist, verbose_);
  client_->connect(serial.normalised, lite_);
  // Versions are checked before the robot information is requested, so an incompatible server is
  // refused before its reply is read.
  CheckServerVersions(serial.normalised);
  InitRobotInfo(serial.normalised);
  if (!lite_) {
    // Needs `info_.DoF` from InitRobotInfo, so this must come after it.
    client_->motion_commands_pub.SetDoF(info_.DoF);
  }
  if (verbose_) {
    Logger::instance().log(LogLevel::INFO, "[zantic::uvo::Robot] Initialization complete");
  }
}

void Robot::Impl::CheckServerVersions(const std::string& serial_number) {
  std::string uvo_version;
  // The UVO server is checked first and the QEL server second. A failed request throws
  // std::runtime_error, while an incompatible version throws std::logic_error.
  if (!client_->operations_rpc.SyncServerVersion(uvo_version).first) {
    throw std::runtime_error("[zantic::uvo::Robot] Failed to sync UVO server version");
  }
  if (!uvo_impl::UvoServerVersionCompatible(uvo_version)) {
    ThrowIncompatible(serial_number);
  }
  std::string qel_version;
  if (!client_->qel_data_rpc.RequestServerVersion(qel_version).first) {
    throw std::runtime_error("[zantic::uvo::Robot] Failed to sync QEL server version");
  }
  if (!uvo_impl::QelServerVersionCompatible(qel_version)) {
    ThrowIncompatible(serial_number);
  }
}

void Robot::Impl::InitRobotInfo(const std::string& serial_number) {
  // Joint counts that cannot be used are refused before anything is sized by
  // them, with a text that names them.
  std::optional<std::string> refused_counts;
  const bool received = client_->operations_rpc.RequestRobotInfo(info_, uvo_impl::kMaxJointCount, refused_counts).first;
  // The refusal text is checked before the received flag, so its message is the one thrown even
  // when the request reports failure too.
  if (refused_counts) {
    throw std::runtime_error(*refused_counts);
  }
  if (!received) {
    throw std::runtime_error("[zantic::uvo::Robot] Failed to obtain robot information");
  }
  // Uses `model_` as parsed in the constructor.
  uvo_impl::CompleteRobotInfo(model_, serial_number, info_);
}

// Lite instances are never reported as lost.
bool Robot::Impl::lost() const { return !lite_ && !client_->connected.load(); }

OperationalStatus Robot::Impl::operational_status() const {
  // The last status sample of a robot that has gone silent, or whose data
  // stream alone has, would otherwise read as current for ever.
  if (lost() || client_->data_stream_stalled.load()) {
    return OperationalStatus::UNKNOWN;
  }
  // Derived from the latest status words of the data stream.
  return uvo_impl::DeriveOperationalStatus(client_->qel_data_stream.status_words());
}

Mode Robot::Impl::mode() const { return uvo_impl::ModeFromNumber(client_->rt_states_sub.mode()); }

bool Robot::Impl::stopped() const { return uvo_impl::MotorsStopped(client_->qel_data_stream.states().dtheta); }

bool Robot::Impl::fault() const { return uvo_impl::IsFaultState(client_->qel_data_stream.secondary_status()); }

void Robot::Impl::RequireOperational(std::string_view scope) const {
  if (std::optional<std::string> message = NotOperational(scope)) {
    throw std::runtime_error(*message);
  }
}

// Returns the message rather than throwing. For example, it gives
// "[zantic::uvo::Robot::ExecutePlan] Robot is not operational: " followed by the status text,
// which is looked up by the enum's numeric value.
std::optional<std::string> Robot::Impl::NotOperational(std::string_view scope) const {
  const OperationalStatus status = operational_status();
  if (uvo_impl::IsOperational(status)) {
    return std::nullopt;
  }
  return uvo_impl::Tagged(scope, std::string("Robot is not operational: ")
                                     .append(uvo_impl::kStatusTexts.at(static_cast<std::size_t>(status))));
}

// Reads the current mode once and returns it if it is among `modes`. An empty list always throws
// std::logic_error.
int Robot::Impl::RequireMode(std::string_view scope, std::initializer_list<int> modes) const {
  const int current = client_->rt_states_sub.mode();
  for (const int accepted : modes) {
    if (current == accepted) {
      return current;
    }
  }
  throw std::logic_error(uvo_impl::Tagged(scope, "Robot is not in an applicable control mode"));
}

}  // namespace zantic::uvo
