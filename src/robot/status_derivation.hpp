#pragma once

#include <cstdint>

#include "client/status_words.hpp"
#include "zantic/uvo/operational_status.hpp"

namespace zantic::uvo_impl {

// Safety states reported as the primary status code.
namespace primary_status {
inline constexpr std::int16_t STARTUP = 0;
inline constexpr std::int16_t RECOVERY = 9;
inline constexpr std::int16_t REDUCED = 10;
inline constexpr std::int16_t NORMAL = 12;
inline constexpr std::int16_t RELEASE_BRAKE = 24;
inline constexpr std::int16_t CAT_0_STOP = 40;
inline constexpr std::int16_t CAT_1_STOP = 72;
inline constexpr std::int16_t CAT_2_STOP = 136;
}  // namespace primary_status

// Operation states reported as the secondary status code.
namespace secondary_status {
inline constexpr std::uint16_t STOPPED_MANUAL = 2;
inline constexpr std::uint16_t STOPPED_AUTO = 3;
inline constexpr std::uint16_t STOPPED_EXTERNAL_AUTO = 4;
inline constexpr std::uint16_t WORKING_EXTERNAL_AUTO = 5;
inline constexpr std::uint16_t WORKING_MANUAL_EXECUTE = 6;
inline constexpr std::uint16_t WORKING_AUTO_EXECUTE = 7;
inline constexpr std::uint16_t REWIND_MANUAL = 9;
inline constexpr std::uint16_t REWIND_AUTO = 10;
inline constexpr std::uint16_t FREEDRIVE_MANUAL = 11;
inline constexpr std::uint16_t FREEDRIVE_AUTO = 12;
inline constexpr std::uint16_t FAULT_MANUAL = 13;
inline constexpr std::uint16_t FAULT_AUTO = 14;
inline constexpr std::uint16_t FAULT_EXTERNAL_AUTO = 15;
}  // namespace secondary_status

// Indices of the status flags that the library reads (flag k is byte k of the
// status-flag word).
inline constexpr unsigned kEnablingButtonFlag = 5;
inline constexpr unsigned kEstopEngagedFlag = 7;

// Whether flag `index` of a status-flag word is set.
constexpr bool StatusFlag(std::uint64_t flags, unsigned index) { return ((flags >> (8 * index)) & 0xFFU) != 0; }

// The operational status that the primary safety state decides, refined by the
// operation state in NORMAL and CAT_2_STOP and by the E-stop flag in CAT_1_STOP.
uvo::OperationalStatus DeriveOperationalStatus(const StatusWords& status);

// Whether commands that move the robot may run: "Ready" or "In reduced state".
constexpr bool IsOperational(uvo::OperationalStatus status) {
  return status == uvo::OperationalStatus::READY || status == uvo::OperationalStatus::IN_REDUCED_STATE;
}

// Whether the operation state is one of the FAULT states.
constexpr bool IsFaultState(std::uint16_t secondary) {
  return secondary == secondary_status::FAULT_MANUAL || secondary == secondary_status::FAULT_AUTO ||
         secondary == secondary_status::FAULT_EXTERNAL_AUTO;
}

}  // namespace zantic::uvo_impl
