/*
 * The public Robot forwards each call to its Impl, or straight to the client's data stream, state
 * subscriber and atomics. Connecting and checking happen once, in the Impl constructor. After
 * that, the getters only read the latest received data, and SetTimelinessFailureLimit is the one
 * setter here.
 */
#include "zantic/uvo/robot.hpp"

#include <stdexcept>

#include "robot/motion_state.hpp"
#include "robot/robot_impl.hpp"
#include "robot/status_derivation.hpp"

namespace zantic::uvo {

// All setup runs in the Impl constructor. If it throws, the exception reaches the caller and no
// Robot exists.
Robot::Robot(const std::string& serial_number, const std::vector<std::string>& network_interface_whitelist,
             bool verbose, bool lite)
    : pimpl_(std::make_unique<Impl>(serial_number, network_interface_whitelist, verbose, lite)) {}

// Defined here, where Impl is a complete type, which std::unique_ptr<Impl> needs in order to
// destroy it.
Robot::~Robot() = default;

// This reads the connection flag directly, while operational_status also treats a lost or stalled
// stream as UNKNOWN.
bool Robot::connected() const { return pimpl_->client()->connected.load(); }

bool Robot::lite() const { return pimpl_->lite(); }

RobotInfo Robot::info() const { return pimpl_->info(); }

Mode Robot::mode() const { return pimpl_->mode(); }

RobotStates Robot::states() const { return pimpl_->client()->qel_data_stream.states(); }

RobotActions Robot::actions() const { return pimpl_->client()->qel_data_stream.actions(); }

bool Robot::stopped() const { return pimpl_->stopped(); }

// Goes through Impl::operational_status, so it sees the same UNKNOWN for a lost robot.
bool Robot::operational() const { return uvo_impl::IsOperational(pimpl_->operational_status()); }

OperationalStatus Robot::operational_status() const { return pimpl_->operational_status(); }

bool Robot::busy() const { return pimpl_->client()->rt_states_sub.busy(); }

bool Robot::fault() const { return pimpl_->fault(); }

bool Robot::reduced() const {
  // Both this and recovery compare one primary status value, so at most one of them is true for
  // any sample.
  return pimpl_->client()->qel_data_stream.primary_status() == uvo_impl::primary_status::REDUCED;
}

bool Robot::recovery() const {
  return pimpl_->client()->qel_data_stream.primary_status() == uvo_impl::primary_status::RECOVERY;
}

bool Robot::estop_released() const {
  // The status flag marks an engaged E-stop, so released is its negation.
  return !uvo_impl::StatusFlag(pimpl_->client()->qel_data_stream.status_flags(), uvo_impl::kEstopEngagedFlag);
}

bool Robot::enabling_button_pressed() const {
  return uvo_impl::StatusFlag(pimpl_->client()->qel_data_stream.status_flags(), uvo_impl::kEnablingButtonFlag);
}

bool Robot::reached_timeliness_failure_limit() const {
  return pimpl_->client()->reached_timeliness_failure_limit.load();
}

std::vector<RobotEvent> Robot::event_log() const { return pimpl_->client()->qel_log_event.events(); }

std::array<bool, 18> Robot::digital_inputs() const { return pimpl_->client()->qel_data_stream.digital_inputs(); }

void Robot::SetTimelinessFailureLimit(double percentage) {
  // Written so that NaN fails the range check as well.
  if (!(percentage >= 0.0 && percentage <= 100.0)) {
    throw std::invalid_argument(
        "[zantic::uvo::Robot::SetTimelinessFailureLimit] Input parameter [percentage] is outside the valid range");
  }
  // Stored in an atomic field of the client, where other parts of the client can read it.
  pimpl_->client()->timeliness_failure_limit.store(percentage);
}

}  // namespace zantic::uvo
