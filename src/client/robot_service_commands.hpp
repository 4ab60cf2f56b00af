/*
 * Names the numbers that go into an RPC request's cmd_id for each of the robot's two services,
 * grouped by subject. They are wire values, not indices: the robot reads the command from this
 * number, and replies are matched to requests by their echo of it (EchoesCommand). Changing a
 * value therefore names a different command and makes the echo check pass over the reply meant for
 * the old one.
 */
#pragma once

#include <cstdint>

namespace zantic::uvo_impl {

/// Command numbers of the robot's uvo service, as carried in `cmd_id` of
/// its RPC request and echoed by the reply.
namespace robot_command {
// Robot state, control, plans and primitives.
inline constexpr std::uint16_t kEnable = 1;
inline constexpr std::uint16_t kClearFault = 2;
// Shares its name with data_command::kServerVersion but has a different number. A request must use
// the constant of the service it is sent to.
inline constexpr std::uint16_t kServerVersion = 3;
inline constexpr std::uint16_t kRobotInfo = 6;
inline constexpr std::uint16_t kSwitchMode = 7;
inline constexpr std::uint16_t kSetDigitalOutputs = 8;
inline constexpr std::uint16_t kBrake = 9;
inline constexpr std::uint16_t kReachable = 10;
inline constexpr std::uint16_t kGlobalVariables = 11;
inline constexpr std::uint16_t kSetGlobalVariables = 12;
inline constexpr std::uint16_t kLockExternalAxes = 13;
inline constexpr std::uint16_t kSyncWithPositioner = 14;
// The numbers jump from 14 to 20 here, and there are further gaps between the groups below. A
// command's number can't be derived from its place in the list, so each constant must be given its
// exact value.
inline constexpr std::uint16_t kSetVelocityScale = 20;
inline constexpr std::uint16_t kExecutePrimitive = 21;
inline constexpr std::uint16_t kExecutePlan = 22;
inline constexpr std::uint16_t kPlanList = 23;
inline constexpr std::uint16_t kPausePlan = 24;
inline constexpr std::uint16_t kResumePlan = 25;
inline constexpr std::uint16_t kStopPlan = 26;
inline constexpr std::uint16_t kSetBreakpointMode = 27;
inline constexpr std::uint16_t kStepBreakpoint = 28;
// Tools, devices and work coordinates.
inline constexpr std::uint16_t kAddTool = 30;
inline constexpr std::uint16_t kUpdateTool = 31;
inline constexpr std::uint16_t kRemoveTool = 32;
inline constexpr std::uint16_t kSwitchTool = 33;
inline constexpr std::uint16_t kActiveToolParams = 34;
inline constexpr std::uint16_t kToolParams = 35;
inline constexpr std::uint16_t kToolList = 36;
inline constexpr std::uint16_t kPayloadCalibration = 37;
inline constexpr std::uint16_t kDeviceList = 40;
inline constexpr std::uint16_t kEnableDevice = 41;
inline constexpr std::uint16_t kDeviceCommand = 42;
inline constexpr std::uint16_t kDeviceParamNames = 43;
inline constexpr std::uint16_t kDeviceParam = 44;
inline constexpr std::uint16_t kDeviceStatus = 45;
inline constexpr std::uint16_t kAddWorkCoord = 50;
inline constexpr std::uint16_t kUpdateWorkCoord = 51;
inline constexpr std::uint16_t kRemoveWorkCoord = 52;
inline constexpr std::uint16_t kWorkCoordPose = 53;
inline constexpr std::uint16_t kWorkCoordList = 54;
// Files.
inline constexpr std::uint16_t kDownloadRobotDescription = 5;
inline constexpr std::uint16_t kTrajFileList = 60;
inline constexpr std::uint16_t kUploadTrajFile = 61;
inline constexpr std::uint16_t kDownloadTrajFile = 62;
inline constexpr std::uint16_t kProjectList = 63;
inline constexpr std::uint16_t kUploadProject = 64;
inline constexpr std::uint16_t kDownloadProject = 65;
inline constexpr std::uint16_t kDownloadCollisionMesh = 66;
// Impedance and force control.
inline constexpr std::uint16_t kSetCartesianImpedance = 70;
inline constexpr std::uint16_t kSetJointImpedance = 71;
inline constexpr std::uint16_t kSetMaxContactWrench = 72;
inline constexpr std::uint16_t kSetNullSpacePosture = 73;
inline constexpr std::uint16_t kSetNullSpaceObjectives = 74;
inline constexpr std::uint16_t kSetJointInertiaScale = 75;
inline constexpr std::uint16_t kSetMaxContactTorque = 76;
inline constexpr std::uint16_t kSetForceControlAxis = 80;
inline constexpr std::uint16_t kSetForceControlFrame = 81;
inline constexpr std::uint16_t kSetPassiveForceControl = 82;
// Safety and maintenance.
inline constexpr std::uint16_t kSetJointPositionLimits = 100;
inline constexpr std::uint16_t kSetJointVelocityNormalLimits = 101;
inline constexpr std::uint16_t kSetJointVelocityReducedLimits = 102;
inline constexpr std::uint16_t kSetJointOutputTorqueRegulator = 103;
inline constexpr std::uint16_t kCalibrateJointTorqueSensors = 110;
inline constexpr std::uint16_t kPtpConfig = 111;
inline constexpr std::uint16_t kSetPtpConfig = 112;
}  // namespace robot_command

/// Command numbers of the robot's qel data service.
namespace data_command {
// Data-service numbers restart at 1 and overlap the robot-service ones, where 1 is kEnable. The
// same integer means different commands depending on which service receives the request.
inline constexpr std::uint16_t kServerVersion = 1;
inline constexpr std::uint16_t kPrimitiveStates = 2;
inline constexpr std::uint16_t kPlanInfo = 3;
inline constexpr std::uint16_t kConfigurationScore = 8;
}  // namespace data_command

}  // namespace zantic::uvo_impl
