#pragma once

#include <cstddef>
#include <string>

#include "robot/robot_model.hpp"
#include "zantic/uvo/data.hpp"

namespace zantic::uvo_impl {

// Most joints of an arm of the known families: the length of the longest
// nominal joint stiffness table (Varno4, Varno10 and BrisoraL arms have 7
// joints, Dawnreach arms 3).
inline constexpr std::size_t kMaxArmJoints = 7;
// Most external axes (tracks, turntables, positioners) beside the arm.
inline constexpr std::size_t kMaxExternalAxes = 8;
// Most joints (DoF) that a robot may report: 15.
inline constexpr std::size_t kMaxJointCount = kMaxArmJoints + kMaxExternalAxes;

// Completes the robot information that the robot reported (versions, joint
// counts and limits) with the normalised serial number, the model name and the
// model's nominal Cartesian and joint stiffness, then checks the joint limits.
// Throws std::logic_error "[zantic::uvo::Robot] Unsupported robot model" for
// a model without stiffness constants, and "[zantic::uvo::Robot] One or more
// robot joint limits received from server are invalid" when a position,
// velocity or torque limit of a joint is missing, NaN or zero in magnitude
// (below the machine epsilon).
void CompleteRobotInfo(RobotModel model, const std::string& serial_number, uvo::RobotInfo& info);

}  // namespace zantic::uvo_impl
