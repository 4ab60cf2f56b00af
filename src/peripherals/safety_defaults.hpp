#pragma once

#include <cstddef>
#include <vector>

#include "robot/robot_model.hpp"
#include "zantic/uvo/data.hpp"
#include "zantic/uvo/safety_limits.hpp"

namespace zantic::uvo_impl {

// Each value converted from degrees to radians as v / 180 × π, in that order.
std::vector<double> DegreesToRadians(const std::vector<double>& degrees);

// The default safety limits of `model` in radians, one entry per joint of
// the model's table. Throws std::logic_error "[zantic::uvo::Safety] Default
// safety limits of robot model [<name>] is not finalized" for a model without
// a table, and "... cover <n> joints, fewer than the robot's <arm_joints>"
// when the table is shorter than the arm.
uvo::SafetyLimits DefaultSafetyLimits(RobotModel model, std::size_t arm_joints);

// The limits in force that the robot information `info` gives (Safety's
// current_limits): position limits widened by 0.0436332 rad each side,
// velocity limits raised by 0.174533 rad/s into `dq_max_reduced` when
// `reduced`, else into `dq_max_normal`; each vector keeps its last DoF_m
// entries, the arm's joints.
uvo::SafetyLimits CurrentSafetyLimits(const uvo::RobotInfo& info, bool reduced);

}  // namespace zantic::uvo_impl
