// Construction of a Robot against the simulated robot: what it accepts, what
// it refuses and with which error, and what it leaves behind when it fails.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "robot_connection.hpp"
#include "zantic/sim/simulated_robot.hpp"
#include "zantic/uvo/robot.hpp"

namespace zantic::uvo {
namespace {

using sim::Service;
using sim::SimOptions;
using sim::SimulatedRobot;

using test::kLoopback;

// Expected result of one case; the two error kinds also decide which catch clause must see the
// exception.
enum class Outcome { kConstructed, kLogicError, kRuntimeError };

struct ConstructionCase {
  std::string name;
  std::string serial_number;  // as the user gives it
  // Changes the simulator's options before it is built; Unchanged leaves the defaults.
  std::function<void(SimOptions&)> configure;
  // Acts on the built simulator before the connection, as by making a request fail; NoFault does
  // nothing.
  std::function<void(SimulatedRobot&)> inject;
  Outcome outcome;
  // The exact what() text expected, empty when the robot is constructed.
  std::string message;
};

void Unchanged(SimOptions&) {}
void NoFault(SimulatedRobot&) {}

// Expected refusal of a version, naming the serial number as the user gave it.
std::string Incompatible(const std::string& serial) {
  return "[zantic::uvo::Robot] Version of this client is incompatible with robot [" + serial + "]";
}

// Lets gtest show a case by its name instead of dumping its bytes.
void PrintTo(const ConstructionCase& c, std::ostream* out) { *out << c.name; }

class RobotConstruction : public testing::TestWithParam<ConstructionCase> {};

// Each case builds its own simulator with serial "Varno4-SIM0001" unless configure changes it; an
// exception of neither kind is not caught and fails the test.
TEST_P(RobotConstruction, AcceptsOrRefusesTheRobot) {
  const auto& c = GetParam();
  SimOptions options;
  options.serial_number = "Varno4-SIM0001";
  c.configure(options);
  SimulatedRobot sim(options);
  c.inject(sim);

  try {
    const auto robot = test::ConnectRobot(c.serial_number);
    EXPECT_EQ(c.outcome, Outcome::kConstructed) << "constructed although \"" << c.message << "\" was expected";
    // Compared with the simulator's serial rather than the user's text, since a text with spaces
    // and '_' such as " Varno4 _ SIM0001 " still connects.
    EXPECT_EQ(robot->info().serial_num, sim.options().serial_number);
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(c.outcome, Outcome::kRuntimeError) << e.what();
    EXPECT_EQ(std::string(e.what()), c.message);
  } catch (const std::logic_error& e) {
    EXPECT_EQ(c.outcome, Outcome::kLogicError) << e.what();
    EXPECT_EQ(std::string(e.what()), c.message);
  }
}

// The QEL version is accepted as "x:v1.4" or "v1.4" but not with a patch level; the DoF cases
// trace their counts: 10000 phantom axes plus 7 arm joints give 10007 against a maximum of 15, 8
// external axes plus 7 arm joints give exactly 15 and pass, and a miscount of -8 makes the total 7
// - 8 = -1; the two-argument string constructor keeps the zero byte and the 'x' in the serial.
INSTANTIATE_TEST_SUITE_P(
    Table, RobotConstruction,
    testing::Values(
        ConstructionCase{"UvoVersionMismatch", "Varno4-SIM0001",
                         [](SimOptions& o) { o.uvo_version = "v1.9.3"; }, NoFault, Outcome::kLogicError,
                         Incompatible("Varno4-SIM0001")},
        ConstructionCase{"QelVersionWithPatchLevel", "Varno4-SIM0001",
                         [](SimOptions& o) { o.qel_version = "x:v1.4.1"; }, NoFault, Outcome::kLogicError,
                         Incompatible("Varno4-SIM0001")},
        ConstructionCase{"QelVersionWithPrefix", "Varno4-SIM0001", [](SimOptions& o) { o.qel_version = "x:v1.4"; },
                         NoFault, Outcome::kConstructed, ""},
        ConstructionCase{"QelVersionAlone", " Varno4 _ SIM0001 ", [](SimOptions& o) { o.qel_version = "v1.4"; },
                         NoFault, Outcome::kConstructed, ""},
        ConstructionCase{"ZeroTorqueLimit", "Varno4-SIM0001",
                         [](SimOptions& o) { o.tau_max = {100, 100, 100, 0, 100, 100, 100}; }, NoFault,
                         Outcome::kLogicError,
                         "[zantic::uvo::Robot] One or more robot joint limits received from server are invalid"},
        ConstructionCase{"ModelWithoutStiffnessTable", "BrisoraH-7",
                         [](SimOptions& o) { o.serial_number = "BrisoraH-7"; }, NoFault, Outcome::kLogicError,
                         "[zantic::uvo::Robot] Unsupported robot model"},
        ConstructionCase{"SerialNumberWithZeroByte", std::string("Varno4-SIM0001\0x", 16), Unchanged, NoFault,
                         Outcome::kLogicError,
                         "[zantic::uvo::Robot] Input parameter [serial_number] contains a zero byte"},
        ConstructionCase{"UvoVersionRequestFails", "Varno4-SIM0001", Unchanged,
                         [](SimulatedRobot& s) { s.faults(Service::kUvo).SetFailure(3, true); },
                         Outcome::kRuntimeError, "[zantic::uvo::Robot] Failed to sync UVO server version"},
        ConstructionCase{"QelVersionRequestFails", "Varno4-SIM0001", Unchanged,
                         [](SimulatedRobot& s) { s.faults(Service::kQel).SetFailure(1, true); },
                         Outcome::kRuntimeError, "[zantic::uvo::Robot] Failed to sync QEL server version"},
        ConstructionCase{"TenThousandExternalAxes", "Varno4-SIM0001",
                         [](SimOptions& o) { o.phantom_external_axes = 10000; }, NoFault, Outcome::kRuntimeError,
                         "[zantic::uvo::Robot] Robot degrees of freedom received from server are out of range: "
                         "[10007], expecting at most [15]"},
        ConstructionCase{"JointCountsThatDisagree", "Varno4-SIM0001",
                         [](SimOptions& o) {
                           // With one external axis the true total is 1 + 7 = 8, and the miscount
                           // of 12 brings the reported total to 20.
                           o.external_axes = 1;
                           o.miscounted_joints = 12;
                         },
                         NoFault, Outcome::kRuntimeError,
                         "[zantic::uvo::Robot] Robot degrees of freedom received from server are inconsistent: [1] "
                         "external + [7] arm != [20] in total"},
        ConstructionCase{"NegativeJointCount", "Varno4-SIM0001", [](SimOptions& o) { o.miscounted_joints = -8; },
                         NoFault, Outcome::kRuntimeError,
                         "[zantic::uvo::Robot] Robot degrees of freedom received from server are negative: [0] "
                         "external, [7] arm, [-1] in total"},
        ConstructionCase{"SevenArmJointsAndEightExternalAxes", "Varno4-SIM0001",
                         [](SimOptions& o) { o.external_axes = 8; }, NoFault, Outcome::kConstructed, ""},
        ConstructionCase{"RobotInformationRequestFails", "Varno4-SIM0001", Unchanged,
                         [](SimulatedRobot& s) { s.faults(Service::kUvo).SetFailure(6, true); },
                         Outcome::kRuntimeError, "[zantic::uvo::Robot] Failed to obtain robot information"}),
    [](const testing::TestParamInfo<ConstructionCase>& info) { return info.param.name; });

// The version is refused after the connection is up, so heartbeats have already reached the
// simulator; the count must then stay fixed, showing that the failed constructor stopped them.
TEST(RobotConstructionFailure, StopsTheHeartbeatOfTheAbandonedConnection) {
  SimOptions options;
  options.uvo_version = "v1.9.3";
  SimulatedRobot sim(options);
  EXPECT_THROW(test::ConnectRobot(options.serial_number), std::logic_error);

  const auto after_failure = sim.log().Snapshot().total_heartbeats;
  EXPECT_GT(after_failure, 0U) << "the connection had been made before the version check";
  // The monitors beat every 50 ms; ten periods without a beat show them gone.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(sim.log().Snapshot().total_heartbeats, after_failure);
}

// Two external axes and seven arm joints give DoF 9; the external axes lead K_q_nom with infinite
// stiffness, followed by the seven arm values, and the model name is the serial up to its '-'.
TEST(RobotInformation, StartsWithOneInfiniteStiffnessPerExternalAxis) {
  SimOptions options;
  options.serial_number = "Varno10s-2";
  options.external_axes = 2;
  options.arm_joints = 7;
  SimulatedRobot sim(options);
  const auto robot = test::ConnectRobot(options.serial_number);

  const RobotInfo info = robot->info();
  constexpr double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(info.model_name, "Varno10s");
  EXPECT_EQ(info.DoF_e, 2U);
  EXPECT_EQ(info.DoF, 9U);
  EXPECT_EQ(info.K_q_nom, (std::vector<double>{inf, inf, 12000, 12000, 10000, 10000, 5000, 5000, 5000}));
  EXPECT_EQ(info.K_x_nom, (std::array<double, 6>{20000, 20000, 20000, 3000, 3000, 3000}));
  ASSERT_EQ(info.tau_max.size(), 9U);
  // Limits are compared within float precision rather than exactly; index 8 is the last of the
  // nine joints.
  EXPECT_FLOAT_EQ(info.tau_max[0], sim.options().tau_max[0]);
  EXPECT_FLOAT_EQ(info.q_max[8], sim.options().q_max[8]);
}

// Lines that the robot's own code prints while `action` runs.
template <class Action>
std::string PrintedBy(Action action) {
  // Only stdout written while action runs is captured; GetCapturedStdout ends the capture and
  // returns its text.
  testing::internal::CaptureStdout();
  action();
  return testing::internal::GetCapturedStdout();
}

// Collects only lines ended by '\n'; text after the last newline is dropped, and an empty text
// gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The fourth argument makes a lite instance; with verbose off the only line printed is the
// warning, after its stamp and level.
TEST(RobotConstructionOutput, QuietLiteInstancePrintsOnlyItsWarning) {
  SimulatedRobot sim;
  const std::string printed = PrintedBy([&] {
    const Robot robot(sim.options().serial_number, kLoopback, false, true);
    EXPECT_TRUE(robot.lite());
  });
  const auto lines = Lines(printed);
  ASSERT_EQ(lines.size(), 1U) << printed;
  EXPECT_TRUE(lines[0].ends_with(" WARN  [zantic::uvo::Robot] This lite instance has limited functionalities"))
      << lines[0];
}

// "[2024-05-02 14:03:07.045]" against "[14:03:07.045]".
bool StampHasDate(const std::string& line) { return line.size() > 11 && line[0] == '[' && line[5] == '-'; }

// The robot is destroyed inside the capture, so its exit line is printed too; only the first
// line's stamp carries the date, later stamps hold the time alone.
TEST(RobotConstructionOutput, VerboseInstanceShowsBannerWithDateAndCompletion) {
  SimulatedRobot sim;
  const std::string printed = PrintedBy([&] { const Robot robot(sim.options().serial_number, kLoopback, true); });
  const auto lines = Lines(printed);
  ASSERT_GE(lines.size(), 4U) << printed;
  EXPECT_TRUE(lines[0].ends_with("| | | | | | | | | |  Zantic UVO v1.9.4  | | | | | | | | | |")) << lines[0];
  EXPECT_TRUE(StampHasDate(lines[0])) << lines[0];
  EXPECT_FALSE(StampHasDate(lines[1])) << lines[1];
  EXPECT_NE(printed.find("[zantic::uvo::Robot] Searching for [Varno4-SIM0001] ...\n"), std::string::npos);
  EXPECT_NE(printed.find("[zantic::uvo::Robot] Initialization complete\n"), std::string::npos);
  EXPECT_TRUE(lines.back().ends_with(">>>>> Zantic UVO exited <<<<<")) << lines.back();
}

// A lite instance still gets its model and DoF but never connects; the 200 ms wait gives streams
// time to arrive, so the defaults seen afterwards show that none did.
TEST(LiteRobot, IsDescribedButNeverConnectedNorFedWithStreams) {
  SimulatedRobot sim;
  const Robot robot(sim.options().serial_number, kLoopback, false, true);
  EXPECT_EQ(robot.info().DoF, 7U);
  EXPECT_EQ(robot.info().model_name, "Varno4");
  // No stream subscribers: the status words stay zero, the safety state
  // "startup", whatever the robot publishes.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(robot.connected());
  EXPECT_EQ(robot.operational_status(), OperationalStatus::SYSTEM_BOOTING);
  EXPECT_TRUE(robot.states().q.empty());
  EXPECT_TRUE(robot.event_log().empty());
}

}  // namespace
}  // namespace zantic::uvo
