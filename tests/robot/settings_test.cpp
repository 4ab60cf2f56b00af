// Non-real-time commands and settings of a Robot: per operation, arguments
// and control mode, the request the simulated robot receives or the exact
// error with nothing sent.
#include <chrono>
#include <functional>
#include <future>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "message_of.hpp"
#include "sim_robot_suite.hpp"

namespace zantic::uvo {
namespace {

using test::MessageOf;
using zantic::test::WaitUntil;

// NaN and infinity drive the range checks; each is expected to be refused as outside the valid
// range.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// What one call must lead to: a request with these lists, or this error.
struct Expected {
  // Stays 0 in error rows, where Check never looks up a request.
  std::uint16_t cmd = 0;
  std::vector<std::int32_t> ints;
  std::vector<float> floats;
  std::vector<std::string> strings;
  // A pointer because type_info cannot be copied; nullptr means the call must succeed and send a
  // request.
  const std::type_info* error = nullptr;
  std::string message;
};

// An expectation of success: the command number and the int, float and string lists its request
// must carry.
Expected Request(std::uint16_t cmd, std::vector<std::int32_t> ints, std::vector<float> floats = {},
                 std::vector<std::string> strings = {}) {
  return {cmd, std::move(ints), std::move(floats), std::move(strings), nullptr, {}};
}

// Builds the exact message "[zantic::uvo::Robot::<operation>] <text>", e.g.
// "[zantic::uvo::Robot::SetVelocityScale] Input parameter [velocity_scale] cannot exceed 100%".
template <class Exception>
Expected Error(const std::string& operation, const std::string& text) {
  return {0, {}, {}, {}, &typeid(Exception), "[zantic::uvo::Robot::" + operation + "] " + text};
}

Expected Invalid(const std::string& operation, const std::string& text) {
  return Error<std::invalid_argument>(operation, text);
}

// Refusal for an operation called outside the modes it accepts.
Expected WrongMode(const std::string& operation) {
  return Error<std::logic_error>(operation, "Robot is not in an applicable control mode");
}

// Refusal for an operation accepted only in IDLE, with its own message distinct from WrongMode.
Expected NotIdle(const std::string& operation) {
  return Error<std::logic_error>(operation, "Robot is not in IDLE mode");
}

// Narrows each double to float so that expectations match requests whose float lists hold the
// narrowed values, e.g. 0.1 becomes the nearest float.
std::vector<float> Floats(std::initializer_list<double> values) { return {values.begin(), values.end()}; }

// Shares the suite's robot; each check first puts it in the row's mode.
class Settings : public test::SimRobotSuite {
 protected:
  // Makes `call` in `mode` and checks what the robot received.
  static void Check(const std::string& row, std::int16_t mode, const std::function<void()>& call,
                    const Expected& expected) {
    // The mode is entered before the snapshot, so requests made while entering it, if any, do not
    // count against the call.
    EnterMode(mode);
    // Counts requests of every command, so the before + 1 check below proves the call sent exactly
    // one request.
    const std::size_t before = sim_->log().Snapshot().total_requests;
    try {
      call();
      // ASSERT returns from Check, so a call that should have been refused skips the request
      // checks.
      ASSERT_EQ(expected.error, nullptr) << row << ": accepted";
      ASSERT_FALSE(Requests(expected.cmd).empty()) << row;
      const sim::RequestRecord request = LastRequest(expected.cmd);
      EXPECT_EQ(sim_->log().Snapshot().total_requests, before + 1) << row;
      // An empty text and an empty refusal mean the sim stored no text with the request and did
      // not refuse it.
      EXPECT_EQ(request.text, "") << row;
      EXPECT_EQ(request.ints, expected.ints) << row;
      EXPECT_EQ(request.floats, expected.floats) << row;
      EXPECT_EQ(request.strings, expected.strings) << row;
      EXPECT_EQ(request.refusal, "") << row;
    } catch (const std::exception& error) {
      // A thrown call in a row that expects a request fails here, with its message.
      ASSERT_NE(expected.error, nullptr) << row << ": " << error.what();
      EXPECT_EQ(typeid(error), *expected.error) << row << ": " << error.what();
      EXPECT_EQ(std::string(error.what()), expected.message) << row;
      // A refused call must send nothing at all, so every check on the arguments has to happen
      // before sending.
      EXPECT_EQ(sim_->log().Snapshot().total_requests, before) << row << ": sent despite the error";
    }
  }
};

// Rows run in order on the shared robot with no reset between them; Check enters each row's mode,
// so only the mode is set per row.
TEST_F(Settings, EachOperationSendsItsCommandOrRefuses) {
  const std::int16_t idle = sim::modes::kIdle;
  const std::int16_t rt_impedance = sim::modes::kRtJointImpedance;
  const std::int16_t nrt_impedance = sim::modes::kNrtJointImpedance;
  const std::int16_t cartesian = sim::modes::kNrtCartesianMotionForce;
  // The last joint is 0 and the row still expects a request, so 0 lies inside the accepted range.
  const std::vector<double> stiffness{6000, 6000, 4200, 4200, 1500, 1500, 0};
  const std::vector<double> damping{0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.8};
  // The seven dampings of 0.7 that the request carries when SetJointImpedance gets an empty Z_q.
  const std::vector<float> default_damping(7, 0.7F);
  std::vector<double> too_stiff = stiffness;
  // 1500.5 lies just past joint 4's nominal 1500, the first value the stiffness check must refuse.
  too_stiff[4] = 1500.5;
  std::vector<double> nan_damping = damping;
  nan_damping[2] = kNaN;
  const std::vector<double> posture{0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7};
  std::vector<double> beyond_limit = posture;
  // 2.8 on joint 6 makes the posture row refuse it as outside the valid range.
  beyond_limit[6] = 2.8;
  const std::vector<double> scales{0.75, 1, 0.8, 0.9, 1, 1, 0.75};
  const std::vector<double> torques{0, 100, 50, 1, 2, 3, 100};
  std::vector<double> torque_too_high = torques;
  // 100.5 on joint 1, where the accepted torques row already sends 100.
  torque_too_high[1] = 100.5;
  // A position followed by a unit quaternion; frame_floats is the same pose as the request must
  // carry it.
  const std::array<double, 7> frame{0.1, 0.2, 0.3, 1, 0, 0, 0};
  const std::vector<float> frame_floats{0.1F, 0.2F, 0.3F, 1, 0, 0, 0};

  struct Row {
    const char* name;
    std::int16_t mode;
    std::function<void()> call;
    Expected expected;
  };
  // Some rows fix the order of checks: "velocity scale in IDLE" passes an invalid 101 but gets the
  // mode error, and so does "frame in 2 outside the mode"; a NaN wrench is named as negative while
  // 1e300 is out of range; an empty K_q is named before a wrongly sized Z_q.
  const Row rows[] = {
      {"outputs 0 and 17", cartesian,
       [] {
         // Request 8 holds 18 ints, one per port: 1 for true, 0 for false, -1 for a port missing
         // from the map; ports 0 and 17 are both ends of the range.
         robot_->SetDigitalOutputs({{0, true}, {17, false}});
       },
       Request(8, {1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0})},
      {"no outputs", idle, [] { robot_->SetDigitalOutputs({}); }, Request(8, std::vector<std::int32_t>(18, -1))},
      {"output 18", idle,
       [] {
         // Port 18 is one past the last, and the whole call is refused even though port 0 is
         // valid.
         robot_->SetDigitalOutputs({{0, true}, {18, true}});
       },
       Invalid("SetDigitalOutputs", "Input map contains port index outside the valid range")},
      {"brake of a Varno4", idle, [] { robot_->Brake(true); },
       Error<std::logic_error>("Brake", "This function is only available to medical robots")},
      {"lock axes", idle, [] { robot_->LockExternalAxes(true); }, Request(13, {1})},
      {"unlock axes outside IDLE", rt_impedance, [] { robot_->LockExternalAxes(false); }, NotIdle("LockExternalAxes")},
      {"positioner", sim::modes::kRtJointTorque, [] { robot_->SyncWithPositioner(false); }, Request(14, {0})},
      {"velocity scale 100", sim::modes::kNrtPrimitiveExecution, [] { robot_->SetVelocityScale(100); },
       Request(20, {100})},
      {"velocity scale 0", sim::modes::kNrtPlanExecution, [] { robot_->SetVelocityScale(0); }, Request(20, {0})},
      {"velocity scale 101", sim::modes::kNrtPlanExecution, [] { robot_->SetVelocityScale(101); },
       Invalid("SetVelocityScale", "Input parameter [velocity_scale] cannot exceed 100%")},
      {"velocity scale in IDLE", idle, [] { robot_->SetVelocityScale(101); }, WrongMode("SetVelocityScale")},
      {"Cartesian impedance", sim::modes::kRtCartesianMotionForce,
       [] {
         // Request 70 carries the six stiffnesses followed by the six dampings.
         robot_->SetCartesianImpedance({10000, 0, 5000, 1500, 0, 100}, {0.3, 0.8, 0.5, 0.5, 0.5, 0.5});
       },
       Request(70, {}, Floats({10000, 0, 5000, 1500, 0, 100, 0.3, 0.8, 0.5, 0.5, 0.5, 0.5}))},
      // Index 0 is tested in full before index 1.
      {"Z_x[0] before K_x[1]", cartesian,
       [] {
         // Z_x[0] of 0.2 is reported even though K_x[1] of 20000 is also refused later in the same
         // call.
         robot_->SetCartesianImpedance({0, 20000, 0, 0, 0, 0}, {0.2, 0.5, 0.5, 0.5, 0.5, 0.5});
       },
       Invalid("SetCartesianImpedance", "Input parameter [Z_x] contains value outside the valid range")},
      {"K_x NaN", cartesian,
       [] {
         // NaN counts as outside the range, not as a special case.
         robot_->SetCartesianImpedance({0, kNaN, 0, 0, 0, 0}, {0.5, 0.5, 0.5, 0.5, 0.5, 0.5});
       },
       Invalid("SetCartesianImpedance", "Input parameter [K_x] contains value outside the valid range")},
      {"Cartesian impedance in a joint mode", rt_impedance, [] { robot_->SetCartesianImpedance({}, {}); },
       WrongMode("SetCartesianImpedance")},
      {"joint impedance", nrt_impedance, [&] { robot_->SetJointImpedance(stiffness, damping); },
       Request(71, {},
               [&] {
                 // Expected floats for request 71: all stiffnesses, then all dampings, each
                 // narrowed to float.
                 std::vector<float> floats(stiffness.begin(), stiffness.end());
                 floats.insert(floats.end(), damping.begin(), damping.end());
                 return floats;
               }())},
      {"joint impedance, default damping", rt_impedance, [&] { robot_->SetJointImpedance(stiffness, {}); },
       Request(71, {},
               [&] {
                 // The same layout, with the default dampings in place of the empty Z_q.
                 std::vector<float> floats(stiffness.begin(), stiffness.end());
                 floats.insert(floats.end(), default_damping.begin(), default_damping.end());
                 return floats;
               }())},
      {"Z_q of the wrong size", rt_impedance, [&] { robot_->SetJointImpedance(stiffness, {0.5}); },
       Invalid("SetJointImpedance", "Size of input vector [Z_q] does not match robot DoF")},
      {"K_q of the wrong size", rt_impedance, [&] { robot_->SetJointImpedance({}, {0.5}); },
       Invalid("SetJointImpedance", "Size of input vector [K_q] does not match robot DoF")},
      {"K_q above nominal", rt_impedance, [&] { robot_->SetJointImpedance(too_stiff, damping); },
       Invalid("SetJointImpedance", "Input parameter [K_q] contains value outside the valid range")},
      {"Z_q NaN", rt_impedance, [&] { robot_->SetJointImpedance(stiffness, nan_damping); },
       Invalid("SetJointImpedance", "Input parameter [Z_q] contains value outside the valid range")},
      {"joint impedance in IDLE", idle, [&] { robot_->SetJointImpedance({}, {}); }, WrongMode("SetJointImpedance")},
      {"contact wrench", sim::modes::kNrtSuperPrimitive, [] { robot_->SetMaxContactWrench({0, 1, 2, 3, 4, 5}); },
       Request(72, {}, Floats({0, 1, 2, 3, 4, 5}))},
      {"negative contact wrench", cartesian, [] { robot_->SetMaxContactWrench({0, 1, 2, 3, -4, 5}); },
       Invalid("SetMaxContactWrench", "Input parameter [max_wrench] contains negative value")},
      {"NaN contact wrench", cartesian, [] { robot_->SetMaxContactWrench({kNaN, 1, 2, 3, 4, 5}); },
       Invalid("SetMaxContactWrench", "Input parameter [max_wrench] contains negative value")},
      {"contact wrench of 1e300", cartesian, [] { robot_->SetMaxContactWrench({0, 1, 2, 1e300, 4, 5}); },
       Invalid("SetMaxContactWrench", "Input parameter [max_wrench] contains value outside the valid range")},
      {"null-space posture", cartesian, [&] { robot_->SetNullSpacePosture(posture); },
       Request(73, {}, std::vector<float>(posture.begin(), posture.end()))},
      {"null-space posture size", cartesian, [] { robot_->SetNullSpacePosture({0.1}); },
       Invalid("SetNullSpacePosture", "Size of input vector [ref_positions] does not match robot DoF")},
      {"null-space posture beyond a limit", cartesian, [&] { robot_->SetNullSpacePosture(beyond_limit); },
       Invalid("SetNullSpacePosture", "Input parameter [ref_positions] contains value outside the valid range")},
      {"null-space objectives", cartesian, [] { robot_->SetNullSpaceObjectives(0, 1, 0.1); },
       Request(74, {}, Floats({0, 1, 0.1}))},
      {"tracking 0.05", cartesian, [] { robot_->SetNullSpaceObjectives(1, 1, 0.05); },
       Invalid("SetNullSpaceObjectives", "Input parameter [ref_positions_tracking] is outside the valid range")},
      {"angular NaN", cartesian, [] { robot_->SetNullSpaceObjectives(1, kNaN, 0.05); },
       Invalid("SetNullSpaceObjectives", "Input parameter [angular_manipulability] is outside the valid range")},
      {"linear -0.1", cartesian, [] { robot_->SetNullSpaceObjectives(-0.1, kNaN, 0.05); },
       Invalid("SetNullSpaceObjectives", "Input parameter [linear_manipulability] is outside the valid range")},
      {"inertia scales", nrt_impedance, [&] { robot_->SetJointInertiaScale(scales); },
       Request(75, {}, std::vector<float>(scales.begin(), scales.end()))},
      {"inertia scale 0.7", nrt_impedance, [] { robot_->SetJointInertiaScale({1, 1, 1, 0.7, 1, 1, 1}); },
       Invalid("SetJointInertiaScale", "Input parameter [inertia_scales] contains value outside the valid range")},
      {"inertia scales size", nrt_impedance, [] { robot_->SetJointInertiaScale({1}); },
       Invalid("SetJointInertiaScale", "Size of input vector [inertia_scales] does not match robot DoF")},
      {"contact torques", rt_impedance, [&] { robot_->SetMaxContactTorque(torques); },
       Request(76, {}, std::vector<float>(torques.begin(), torques.end()))},
      {"contact torque above tau_max", rt_impedance, [&] { robot_->SetMaxContactTorque(torque_too_high); },
       Invalid("SetMaxContactTorque", "Input parameter [max_torques] contains value outside the valid range")},
      {"contact torques in a Cartesian mode", cartesian, [&] { robot_->SetMaxContactTorque(torques); },
       WrongMode("SetMaxContactTorque")},
      {"force-control axes", cartesian,
       [] { robot_->SetForceControlAxis({true, false, true, false, false, true}, {0.005, 2, 1}); },
       Request(80, {1, 0, 1, 0, 0, 1}, Floats({0.005, 2, 1}))},
      {"force-control speed 2.5", cartesian, [] { robot_->SetForceControlAxis({}, {0.005, 2.5, 1}); },
       Invalid("SetForceControlAxis", "Input parameter [max_linear_vel] contains value outside the valid range")},
      {"force-control speed infinite", cartesian, [] { robot_->SetForceControlAxis({}, {kInf, 1, 1}); },
       Invalid("SetForceControlAxis", "Input parameter [max_linear_vel] contains value outside the valid range")},
      {"frame in WORLD", cartesian, [&] { robot_->SetForceControlFrame(CoordType::WORLD, frame); },
       Request(81, {}, frame_floats, {"WORLD"})},
      {"frame in TCP", sim::modes::kRtCartesianMotionForce,
       [&] { robot_->SetForceControlFrame(CoordType::TCP, frame); }, Request(81, {}, frame_floats, {"TCP"})},
      {"frame at an infinite x", cartesian,
       [] { robot_->SetForceControlFrame(CoordType::WORLD, {kInf, 0, 0, 1, 0, 0, 0}); },
       Invalid("SetForceControlFrame", "Input parameter [frame_pose] contains value outside the valid range")},
      {"frame with a NaN quaternion", cartesian,
       [] { robot_->SetForceControlFrame(CoordType::TCP, {0, 0, 0, kNaN, 0, 0, 0}); },
       Invalid("SetForceControlFrame", "Input parameter [frame_pose] contains value outside the valid range")},
      {"frame in 2", cartesian, [&] { robot_->SetForceControlFrame(static_cast<CoordType>(2), frame); },
       Invalid("SetForceControlFrame", "Input parameter [root_coord] is invalid")},
      {"frame in 2 outside the mode", idle, [&] { robot_->SetForceControlFrame(static_cast<CoordType>(2), frame); },
       WrongMode("SetForceControlFrame")},
      {"passive force control", idle, [] { robot_->SetPassiveForceControl(true); }, Request(82, {1})},
      {"passive force control outside IDLE", cartesian, [] { robot_->SetPassiveForceControl(false); },
       NotIdle("SetPassiveForceControl")},
  };
  // Check reports each row by its name, so one bad row does not hide the others.
  for (const Row& row : rows) {
    Check(row.name, row.mode, row.call, row.expected);
  }
}

TEST_F(Settings, AFailedRequestIsReported) {
  // Makes the sim fail command 14, the one the "positioner" row shows SyncWithPositioner sending.
  sim_->faults(sim::Service::kUvo).SetFailure(14, true);
  EXPECT_EQ(MessageOf<std::runtime_error>([] { robot_->SyncWithPositioner(true); }),
            "[zantic::uvo::Robot::SyncWithPositioner] Failed to deliver the request");
}

TEST_F(Settings, EnableNeedsAConnectionAndAReleasedEstop) {
  sim::StatusWords not_enabled;
  // Category-1-stop words make the Robot derive NOT_ENABLED before Enable is called.
  not_enabled.primary = sim::kPrimaryCategory1Stop;
  SetStatus(not_enabled, [] { return robot_->operational_status() == OperationalStatus::NOT_ENABLED; });
  // Enable's effect is seen only through the streamed status, hence the wait.
  robot_->Enable();
  EXPECT_TRUE(WaitUntil([] { return robot_->operational(); })) << "the robot reports itself enabled";

  sim::StatusWords estop = not_enabled;
  estop.flags[sim::kEstopFlag] = true;
  SetStatus(estop, [] { return !robot_->estop_released(); });
  // Requests of command 1 are counted here and checked at the end, so neither refused Enable may
  // send one.
  const std::size_t before = Requests(1).size();
  EXPECT_EQ(MessageOf<std::logic_error>([] { robot_->Enable(); }),
            "[zantic::uvo::Robot::Enable] E-stop is not released");
  // A lite Robot (fourth argument true) on the same sim is refused for not being connected rather
  // than for the E-stop.
  Robot lite(sim_->options().serial_number, {"127.0.0.1"}, false, true);
  EXPECT_EQ(MessageOf<std::logic_error>([&] { lite.Enable(); }), "[zantic::uvo::Robot::Enable] Robot is not connected");
  EXPECT_EQ(Requests(1).size(), before);
}

TEST_F(Settings, ClearFaultPollsOnceASecond) {
  sim::StatusWords fault;
  fault.secondary = 14;
  // A timeout of 0 sends the request and returns at once, without looking.
  SetStatus(fault, [] { return robot_->fault(); });
  const std::size_t before = Requests(2).size();
  // False at once, and exactly one request is sent.
  EXPECT_FALSE(robot_->ClearFault(0));
  EXPECT_EQ(Requests(2).size(), before + 1);
  // The robot cleared the fault on request: seen at the first check.
  SetStatus(fault, [] { return robot_->fault(); });
  // Within a 2 s timeout the fault is already gone at the first check.
  EXPECT_TRUE(robot_->ClearFault(2));
  // A fault that stays.
  SetStatus(fault, [] { return robot_->fault(); });
  // Runs in the background so that the test can put the fault back after the request and before
  // the check.
  auto cleared = std::async(std::launch::async, [] { return robot_->ClearFault(1); });
  // before + 3 counts the two earlier calls' requests plus this one's, so the request has gone
  // out.
  ASSERT_TRUE(WaitUntil([&] { return Requests(2).size() == before + 3; }));
  // Restores the fault that the sim cleared on request, so the check a second later still sees it
  // and the call returns false.
  sim_->SetStatusWords(fault);
  EXPECT_FALSE(cleared.get());
}

// A medical robot whose faults take 1.5 s to clear.
class MedicalRobotSettings : public test::SimRobotSuite {
 protected:
  // Starts a medical robot in place of the suite default; fault_clear_delay is 1.5 s.
  static void SetUpTestSuite() {
    sim::SimOptions options;
    options.serial_number = "Varno4M-SIM0003";
    options.fault_clear_delay = std::chrono::milliseconds(1500);
    StartRobot(options);
  }
};

TEST_F(MedicalRobotSettings, BrakesOnlyWhileTheArmRests) {
  // Command 9 with int 1 engages the brakes, as the sim's state confirms below.
  robot_->Brake(true);
  ASSERT_FALSE(Requests(9).empty());
  EXPECT_EQ(LastRequest(9).ints, std::vector<std::int32_t>{1});
  bool engaged = false;
  sim_->WithState([&](sim::SimState& state) { engaged = state.brakes_engaged; });
  EXPECT_TRUE(engaged);

  // With command 9 failing, releasing throws runtime_error; the failure is cleared again before
  // the moving case.
  sim_->faults(sim::Service::kUvo).SetFailure(9, true);
  EXPECT_EQ(MessageOf<std::runtime_error>([] { robot_->Brake(false); }),
            "[zantic::uvo::Robot::Brake] Failed to release the robot brakes");
  sim_->faults(sim::Service::kUvo).Clear();

  // Keeps the joints moving so stopped() turns false and the release is refused without sending.
  sim_->WithState([](sim::SimState& state) { state.joints.KeepMoving(true); });
  ASSERT_TRUE(WaitUntil([] { return !robot_->stopped(); }));
  const std::size_t before = Requests(9).size();
  EXPECT_EQ(MessageOf<std::logic_error>([] { robot_->Brake(false); }),
            "[zantic::uvo::Robot::Brake] Robot is not fully stopped");
  EXPECT_EQ(Requests(9).size(), before);
}

TEST_F(MedicalRobotSettings, ClearFaultWaitsForADelayedClearing) {
  sim::StatusWords fault;
  fault.secondary = 15;
  SetStatus(fault, [] { return robot_->fault(); });
  // Cleared 1.5 s after the request: true at the second check.
  EXPECT_TRUE(robot_->ClearFault(3));
  // The fault read back as cleared once ClearFault returns true.
  EXPECT_FALSE(robot_->fault());
}

// Robots with 2 external axes, of every family that has them: the external
// axes come first in every joint list. Models 1 to 9 give each external axis
// a nominal stiffness of +infinity; the table of model 10 covers only the 7
// joints of the arm.
class ExternalAxesSettings : public test::SimRobotSuite {
 protected:
  // The suite starts on the Varno4 family, so the first row of the loop below reuses this robot.
  static void SetUpTestSuite() { StartFamily("Varno4-SIM0004", 7); }

  // Makes the robot of the suite one of `serial_number` with 2 external axes
  // and `arm_joints` joints of its own, unless it is that robot already.
  static void StartFamily(const std::string& serial_number, std::int32_t arm_joints) {
    // Only the serial number is compared, so an earlier test's robot with the same number is kept
    // as it is.
    if (sim_ && sim_->options().serial_number == serial_number) {
      return;
    }
    // The old Robot is released before StartRobot builds the new robot of the suite.
    robot_.reset();
    sim::SimOptions options;
    options.serial_number = serial_number;
    options.external_axes = 2;
    options.arm_joints = arm_joints;
    StartRobot(options);
  }
};

// For each family, each row changes one joint's stiffness from a base that is 0 on each external
// axis and nominal elsewhere, then expects either the exact request or the K_q refusal with
// nothing sent.
TEST_F(ExternalAxesSettings, AnExternalAxisTakesAnyStiffnessAFloatCarriesOnEveryFamilyAndAnArmJointItsNominal) {
  const std::vector<double> varno4{6000, 6000, 4200, 4200, 1500, 1500, 1500};
  const struct {
    std::string serial_number;
    std::vector<double> arm_nominal;
    // Whether K_q_nom holds a +infinity entry for each external axis.
    bool unbounded_axes_listed;
  } families[] = {
      {"Varno4-SIM0004", varno4, true},
      {"Varno10-SIM0004", {12000, 12000, 10000, 10000, 5000, 5000, 5000}, true},
      {"Dawnreach-SIM0004", {6000, 6000, 6000}, true},
      {"BrisoraL-SIM0004", varno4, false},
  };
  for (const auto& family : families) {
    SCOPED_TRACE(family.serial_number);
    // DoF counts the 2 external axes on top of the arm, e.g. 3 + 2 = 5 for Dawnreach.
    const auto arm_joints = static_cast<std::int32_t>(family.arm_nominal.size());
    const std::size_t dof = family.arm_nominal.size() + 2;
    StartFamily(family.serial_number, arm_joints);
    ASSERT_EQ(robot_->info().DoF, dof);
    // 0 on each external axis, then the arm's nominals; e.g. Dawnreach gives {0, 0, 6000, 6000,
    // 6000}.
    std::vector<double> nominal{0, 0};
    nominal.insert(nominal.end(), family.arm_nominal.begin(), family.arm_nominal.end());
    std::vector<double> K_q_nom = family.arm_nominal;
    // BrisoraL lists only its 7 arm joints, while the other families prepend +infinity for each
    // external axis.
    if (family.unbounded_axes_listed) {
      K_q_nom.insert(K_q_nom.begin(), 2, kInf);
    }
    ASSERT_EQ(robot_->info().K_q_nom, K_q_nom);
    const std::size_t first_arm_joint = 2;
    // The index of the last arm joint, e.g. 8 for Varno4.
    const std::size_t last_joint = dof - 1;
    // An external axis accepts any value up to the float maximum: 3.5e38 is just past it and 1e300
    // becomes infinite as a float. An arm joint accepts at most its nominal, so the last joint
    // refuses 1e6.
    const struct {
      const char* name;
      std::size_t joint;
      double stiffness;
      bool accepted;
    } rows[] = {
        {"external axis at 1e6", 0, 1e6, true},
        {"second external axis at 1e6", 1, 1e6, true},
        {"external axis at the float maximum", 0, std::numeric_limits<float>::max(), true},
        {"external axis at 3.5e38, beyond the float maximum", 0, 3.5e38, false},
        {"second external axis at 3.5e38", 1, 3.5e38, false},
        {"external axis at 1e300, infinite as a float", 0, 1e300, false},
        {"external axis infinite", 1, kInf, false},
        {"external axis negative", 0, -1, false},
        {"external axis NaN", 1, kNaN, false},
        {"first arm joint at its nominal", first_arm_joint, nominal[first_arm_joint], true},
        {"first arm joint at its nominal + 1", first_arm_joint, nominal[first_arm_joint] + 1, false},
        {"last joint at its nominal", last_joint, nominal[last_joint], true},
        {"last joint at its nominal + 1", last_joint, nominal[last_joint] + 1, false},
        {"last joint at 1e6", last_joint, 1e6, false},
    };
    const std::vector<double> damping(dof, 0.5);
    // Entered once per family, since no row leaves the mode.
    EnterMode(sim::modes::kRtJointImpedance);
    for (const auto& row : rows) {
      // Fresh copy per row, so only this row's joint differs from nominal.
      std::vector<double> stiffness = nominal;
      stiffness[row.joint] = row.stiffness;
      const std::size_t before = Requests(71).size();
      if (row.accepted) {
        robot_->SetJointImpedance(stiffness, damping);
        // An accepted row sends exactly one request.
        ASSERT_EQ(Requests(71).size(), before + 1) << row.name;
        std::vector<float> floats(stiffness.begin(), stiffness.end());
        floats.insert(floats.end(), damping.begin(), damping.end());
        // Compared exactly, because the expected floats are narrowed from the very doubles that
        // were sent.
        EXPECT_EQ(LastRequest(71).floats, floats) << row.name;
      } else {
        EXPECT_EQ(
            MessageOf<std::invalid_argument>([&] { robot_->SetJointImpedance(stiffness, damping); }),
            "[zantic::uvo::Robot::SetJointImpedance] Input parameter [K_q] contains value outside the valid range")
            << row.name;
        // A refused row must send nothing.
        EXPECT_EQ(Requests(71).size(), before) << row.name;
      }
    }
    // Every joint's ranges come before what a 32-bit real carries: a damping
    // ratio outside its range is named before an external axis's 1e300.
    std::vector<double> stiffness = nominal;
    stiffness[0] = 1e300;
    std::vector<double> low_damping = damping;
    // 0.2 on the last joint breaks the damping range, and the error names Z_q, not the 1e300
    // stiffness on joint 0.
    low_damping[last_joint] = 0.2;
    EXPECT_EQ(MessageOf<std::invalid_argument>([&] { robot_->SetJointImpedance(stiffness, low_damping); }),
              "[zantic::uvo::Robot::SetJointImpedance] Input parameter [Z_q] contains value outside the valid range");
  }
}

}  // namespace
}  // namespace zantic::uvo
