#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "client/operations_rpc.hpp"
#include "robot/robot_model.hpp"
#include "zantic/uvo/data.hpp"
#include "zantic/uvo/param_value.hpp"

namespace zantic::uvo_impl {

// The robot's primitives and names that the joint torque sensor calibration uses.
inline constexpr std::string_view kMoveJPrimitive = "MoveJ";
inline constexpr std::string_view kMoveJTarget = "target";
inline constexpr std::string_view kReachedTargetState = "reachedTarget";
inline constexpr std::string_view kTorqueOffsetPrimitive = "caliJointStaticTorqueChannelOffset";
inline constexpr std::string_view kTorqueOffsetWaitTime = "waitTime";
// Seconds that the calibration primitive measures for.
inline constexpr double kTorqueOffsetWaitSeconds = 5.0;

// The default calibration posture of `model` [rad], arm joints only, joint 1
// first. Throws std::logic_error "[zantic::uvo::Maintenance] Default
// calibration posture of robot model [<name>] is not specified" for a model
// without one (Unknown).
std::vector<double> DefaultCalibrationPosture(RobotModel model);

// The MoveJ target [degrees] of the calibration posture: `default_posture`
// when `cali_posture` is empty, else `cali_posture` after its checks against
// the robot information `info`. A caller's posture lists the DoF_e external
// axes first, then the DoF_m arm joints: the arm's values go into `q_m`, the
// external ones into `q_e`, and the entries left over stay zero.
// Throws std::invalid_argument "[zantic::uvo::Maintenance::CalibrateJointTorqueSensors]
// Size of input vector [cali_posture] does not match robot DoF" when the
// size differs from DoF or the robot has more than 7 arm joints or more than
// 6 external axes, then "... Input parameter [cali_posture] contains value
// outside the valid range" when an entry lies outside [q_min, q_max] of its
// joint (bounds included, NaN outside).
uvo::JPos CalibrationTarget(const std::vector<double>& cali_posture, const std::vector<double>& default_posture,
                            const uvo::RobotInfo& info);

// Whether the primitive states `states` report the MoveJ target as reached:
// a nonzero integer under "reachedTarget"; a missing entry counts as not
// reached. Throws std::runtime_error "[zantic::uvo::Maintenance::CalibrateJointTorqueSensors]
// Received corrupted data for [reachedTarget]" when the entry holds anything
// but an integer (a real, a text such as "nan", a list).
bool ReachedTarget(const std::map<std::string, uvo::ParamValue>& states);

// Asks the robot to save the calibration result (command 110, every list
// empty). Throws std::runtime_error "[zantic::uvo::Maintenance::CalibrateJointTorqueSensors]
// Failed to save the calibration result" when the request fails.
void SaveTorqueSensorCalibration(OperationsRPC& rpc);

}  // namespace zantic::uvo_impl
