#pragma once

#include <string>

#include "robot/robot_model.hpp"
#include "zantic/uvo/data.hpp"

namespace zantic::uvo_impl {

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
