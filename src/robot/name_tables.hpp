#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace zantic::uvo_impl {

// Texts of the operational statuses, indexed by zantic::uvo::OperationalStatus.
inline constexpr std::array<std::string_view, 12> kStatusTexts{
    "Unknown status",
    "Ready",
    "System booting",
    "E-Stop not released",
    "Not enabled",
    "Releasing brakes",
    "Minor fault occurred",
    "Critical fault occurred",
    "In reduced state",
    "In recovery state",
    "In Manual mode",
    "In regular Auto mode",
};

// Names of the control modes, indexed by the mode number: the public
// zantic::uvo::Mode values 0 to 11, then 12, the internal auto-recovery mode
// that only RunAutoRecovery requests and that the robot may report.
inline constexpr std::array<std::string_view, 13> kModeNames{
    "UNKNOWN",
    "IDLE",
    "RT_JOINT_TORQUE",
    "RT_JOINT_IMPEDANCE",
    "NRT_JOINT_IMPEDANCE",
    "RT_JOINT_POSITION",
    "NRT_JOINT_POSITION",
    "NRT_PLAN_EXECUTION",
    "NRT_PRIMITIVE_EXECUTION",
    "RT_CARTESIAN_MOTION_FORCE",
    "NRT_CARTESIAN_MOTION_FORCE",
    "NRT_SUPER_PRIMITIVE",
    "AUTO_RECOVERY",
};

}  // namespace zantic::uvo_impl
