/*
 * Maps the primary safety state of a status record, and where needed its secondary operation
 * state, to the public OperationalStatus. DeriveOperationalStatus decides on the primary code and
 * hands NORMAL and CAT_2_STOP to StatusOfOperationState; any code not listed yields UNKNOWN.
 */
#include "robot/status_derivation.hpp"

namespace zantic::uvo_impl {
namespace {

using uvo::OperationalStatus;

OperationalStatus StatusOfOperationState(std::uint16_t secondary) {
  using namespace secondary_status;
  switch (secondary) {
    case STOPPED_EXTERNAL_AUTO:
    case WORKING_EXTERNAL_AUTO:
      return OperationalStatus::READY;
    case STOPPED_MANUAL:
    case WORKING_MANUAL_EXECUTE:
    case REWIND_MANUAL:
    case FREEDRIVE_MANUAL:
      return OperationalStatus::IN_MANUAL_MODE;
    case STOPPED_AUTO:
    case WORKING_AUTO_EXECUTE:
    case REWIND_AUTO:
    case FREEDRIVE_AUTO:
      return OperationalStatus::IN_AUTO_MODE;
    case FAULT_MANUAL:
    case FAULT_AUTO:
    case FAULT_EXTERNAL_AUTO:
      return OperationalStatus::MINOR_FAULT;
    default:
      return OperationalStatus::UNKNOWN;
  }
}

}  // namespace

OperationalStatus DeriveOperationalStatus(const StatusWords& status) {
  using namespace primary_status;
  switch (status.primary) {
    case RELEASE_BRAKE:
      return OperationalStatus::RELEASING_BRAKES;
    case RECOVERY:
      return OperationalStatus::IN_RECOVERY_STATE;
    case STARTUP:
      return OperationalStatus::SYSTEM_BOOTING;
    case REDUCED:
      return OperationalStatus::IN_REDUCED_STATE;
    case CAT_0_STOP:
      return OperationalStatus::CRITICAL_FAULT;
    case CAT_1_STOP:
      // CAT_1_STOP is split by the E-stop flag: a set byte 7 of the flag word gives
      // ESTOP_NOT_RELEASED, otherwise NOT_ENABLED.
      return StatusFlag(status.flags, kEstopEngagedFlag) ? OperationalStatus::ESTOP_NOT_RELEASED
                                                         : OperationalStatus::NOT_ENABLED;
    case NORMAL:
    // A CAT_2_STOP maps like NORMAL, so the operation state alone decides; for example,
    // WORKING_EXTERNAL_AUTO still gives READY.
    case CAT_2_STOP:
      return StatusOfOperationState(status.secondary);
    default:
      return OperationalStatus::UNKNOWN;
  }
}

}  // namespace zantic::uvo_impl
