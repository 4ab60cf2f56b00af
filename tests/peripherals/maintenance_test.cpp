// Maintenance against the simulated robot: the PTP settings and the torque
// sensor calibration.
#include "zantic/uvo/maintenance.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/logger.hpp"
#include "client/uvo_client.hpp"
#include "ends_within.hpp"
#include "message_of.hpp"
#include "peripherals/calibration_wait.hpp"
#include "peripherals/torque_sensor_calibration.hpp"
#include "sim_robot_suite.hpp"

namespace zantic::uvo {
namespace {

using namespace std::chrono_literals;
using test::MessageOf;
using zantic::test::WaitUntil;

// SetPtpConfig logs this exact text at WARN level after a successful update; RebootWarnings
// matches on both the text and the level.
constexpr const char* kRebootWarning =
    "[zantic::uvo::Maintenance::SetPtpConfig] The control box needs to be rebooted for the new PTP configuration to "
    "take effect";

// Counts matching records in the whole history of the single logger instance. The tests don't
// clear that history, so they compare the count before and after a call instead of against zero.
std::size_t RebootWarnings() {
  const auto history = base::Logger::instance().history();
  return static_cast<std::size_t>(std::count_if(history.begin(), history.end(), [](const auto& record) {
    return record.message == kRebootWarning && record.level == base::LogLevel::WARN;
  }));
}

// Adds a raw UVOClient connected to the same simulated robot, used to call
// SaveTorqueSensorCalibration directly on its operations_rpc.
class MaintenanceTest : public test::SimRobotSuite {
 protected:
  static void SetUpTestSuite() {
    StartRobot();
    // The client connects by the simulated robot's serial number over loopback.
    client_ = std::make_shared<uvo_impl::UVOClient>(test::kLoopback, false);
    client_->connect(sim_->options().serial_number, false);
  }
  static void TearDownTestSuite() {
    // The client is released before the base class tears down the simulated robot it is connected
    // to.
    client_.reset();
    SimRobotSuite::TearDownTestSuite();
  }
  void TearDown() override {
    SimRobotSuite::TearDown();
    // Puts back the default PTP settings after each test, so a SetPtpConfig in one test does not
    // change what the next one reads.
    sim_->WithState([](sim::SimState& state) { state.ptp = sim::PtpSettings{}; });
  }

  /// Ends every wait of a calibration that is still going: the robot then
  /// reports the target reached and itself no longer busy.
  static void EndCalibrationWaits() {
    // A stuck calibration may be waiting on the move or on the measurement. Reporting the target
    // reached ends the first and clearing busy ends the second, so both are needed.
    sim_->WithState([](sim::SimState& state) { state.tasks.ReportReachedTarget("1"); });
    sim_->SetBusy(false);
  }

  /// The torque sensor calibration with a bound of its own: with primitives
  /// of 500 ms and looks a second apart it ends within a few seconds. One
  /// still waiting after 20 s fails the test and is ended by
  /// EndCalibrationWaits.
  void Calibrate() {
    // If the call has not returned within 20 s, EndCalibrationWaits is run to release it.
    zantic::test::EndsWithin(20s, [this] { maintenance_.CalibrateJointTorqueSensors(); }, EndCalibrationWaits);
  }

  static inline std::shared_ptr<uvo_impl::UVOClient> client_;
  // Built for each test from the shared Robot, which already exists because SetUpTestSuite runs
  // before any fixture object is constructed.
  Maintenance maintenance_{*robot_};
};

TEST_F(MaintenanceTest, ReadsAndSetsThePtpConfigurationWithTheRebootWarning) {
  // These are the simulated robot's initial settings; reading them sends only command 111.
  const PtpConfig initial = maintenance_.ptp_config();
  EXPECT_FALSE(initial.flag_a);
  EXPECT_EQ(initial.network_port, NetworkPort::PORT_0);
  EXPECT_TRUE(initial.flag_b);
  EXPECT_EQ(initial.time_zone, "UTC-8");
  EXPECT_EQ(ReceivedCommands(), std::vector<std::uint16_t>{111});

  const std::size_t warnings = RebootWarnings();
  PtpConfig changed;
  changed.flag_a = true;
  changed.network_port = NetworkPort::PORT_2;
  changed.flag_b = false;
  changed.time_zone = "UTC+1";
  maintenance_.SetPtpConfig(changed);
  // Command 112 carries flag_a, the port and flag_b as integers, in that order, and the time zone
  // as its only string.
  const sim::RequestRecord sent = LastRequest(112);
  EXPECT_EQ(sent.ints, (std::vector<std::int32_t>{1, 2, 0}));
  EXPECT_EQ(sent.strings, std::vector<std::string>{"UTC+1"});
  EXPECT_TRUE(sent.floats.empty());
  EXPECT_TRUE(sent.text.empty());
  // A successful update logs exactly one reboot warning.
  EXPECT_EQ(RebootWarnings(), warnings + 1);

  const PtpConfig read_back = maintenance_.ptp_config();
  EXPECT_TRUE(read_back.flag_a);
  EXPECT_EQ(read_back.network_port, NetworkPort::PORT_2);
  EXPECT_EQ(read_back.time_zone, "UTC+1");
}

TEST_F(MaintenanceTest, RefusedSettingsSendNothingAndFailedRequestsWarnOfNothing) {
  PtpConfig bad_port;
  bad_port.network_port = static_cast<NetworkPort>(3);
  bad_port.time_zone = "";
  EXPECT_EQ(MessageOf<std::invalid_argument>([&] { maintenance_.SetPtpConfig(bad_port); }),
            "[zantic::uvo::Maintenance::SetPtpConfig] Input parameter [config.network_port] is not a valid NetworkPort");
  PtpConfig bad_zone;
  bad_zone.time_zone = "UTC +1";
  EXPECT_EQ(MessageOf<std::invalid_argument>([&] { maintenance_.SetPtpConfig(bad_zone); }),
            "[zantic::uvo::Maintenance::SetPtpConfig] Input parameter [config.time_zone] is empty or contains "
            "whitespace");
  // Both refusals happen before any request, so the log stays empty.
  EXPECT_TRUE(ReceivedCommands().empty());

  const std::size_t warnings = RebootWarnings();
  // Once command 112 is made to fail, the call throws, and no reboot warning is logged.
  sim_->faults(sim::Service::kUvo).SetFailure(112, true);
  EXPECT_EQ(MessageOf<std::runtime_error>([&] { maintenance_.SetPtpConfig(PtpConfig{}); }),
            "[zantic::uvo::Maintenance::SetPtpConfig] Failed to update the PTP configuration");
  EXPECT_EQ(RebootWarnings(), warnings);
}

TEST_F(MaintenanceTest, APtpReplyWithTwoOrFourIntegersOrNoReplyIsRefused) {
  auto& faults = sim_->faults(sim::Service::kUvo);
  const std::string message = "[zantic::uvo::Maintenance::ptp_config] Failed to get the PTP configuration";
  // A reply one integer short or one too many gets the same message as a failed request, so the
  // reply must hold exactly three integers.
  for (const sim::MalformedReply malformed : {sim::MalformedReply::kMissingLastEntry, sim::MalformedReply::kExtraEntry}) {
    faults.SetMalformed(111, malformed);
    EXPECT_EQ(MessageOf<std::runtime_error>([&] { (void)maintenance_.ptp_config(); }), message);
  }
  // The malformed reply is reset before the failure is set, so the last check exercises the
  // failure alone.
  faults.SetMalformed(111, sim::MalformedReply::kNone);
  faults.SetFailure(111, true);
  EXPECT_EQ(MessageOf<std::runtime_error>([&] { (void)maintenance_.ptp_config(); }), message);
}

TEST_F(MaintenanceTest, SavingTheCalibrationSendsCommand110WithEveryListEmpty) {
  // Command 110 carries no arguments, and its empty refusal field shows that the robot accepted
  // it.
  uvo_impl::SaveTorqueSensorCalibration(client_->operations_rpc);
  const sim::RequestRecord saved = LastRequest(110);
  EXPECT_TRUE(saved.ints.empty() && saved.floats.empty() && saved.strings.empty() && saved.text.empty());
  EXPECT_TRUE(saved.refusal.empty());

  sim_->faults(sim::Service::kUvo).SetFailure(110, true);
  EXPECT_EQ(MessageOf<std::runtime_error>([] { uvo_impl::SaveTorqueSensorCalibration(client_->operations_rpc); }),
            "[zantic::uvo::Maintenance::CalibrateJointTorqueSensors] Failed to save the calibration result");
}

TEST_F(MaintenanceTest, ALostConnectionEndsTheCalibrationWaitOnAStaleBusyFlag) {
  sim_->SetBusy(true);
  // The Robot must see busy before the states are paused; otherwise the wait would find it not
  // busy and end at once.
  ASSERT_TRUE(WaitUntil([] { return robot_->busy(); }));
  sim_->PauseRealtimeStates(true);
  // The connection counts as lost about a second after the last sample; a
  // wait still going after 10 s fails, and ends once the robot is back and
  // no longer busy.
  EXPECT_EQ(MessageOf<std::runtime_error>([] {
              zantic::test::EndsWithin(
                  10s,
                  [] {
                    // Polls every 10 ms. Because busy stays true from the last sample, only the
                    // health check reporting the lost connection can end the wait.
                    uvo_impl::WaitDuringCalibration([] { return robot_->busy(); },
                                                    [] { return uvo_impl::HealthOf(*robot_); }, Mode::IDLE, 10ms,
                                                    "Maintenance::CalibrateJointTorqueSensors");
                  },
                  [] {
                    sim_->SetBusy(false);
                    sim_->PauseRealtimeStates(false);
                  });
            }),
            "[zantic::uvo::Maintenance::CalibrateJointTorqueSensors] Lost the connection to the robot during the "
            "calibration");
  // After the wait ends, the Robot still holds the stale busy value from before the pause.
  EXPECT_TRUE(robot_->busy());
  sim_->PauseRealtimeStates(false);
  // Resuming the states and waiting for the reconnection leaves the shared Robot connected for the
  // next test.
  EXPECT_TRUE(WaitUntil([] { return robot_->connected(); }));
}

TEST_F(MaintenanceTest, TheCalibrationMovesToThePostureMeasuresSavesAndStops) {
  Calibrate();

  // Two requests of command 7 frame the two primitives of command 21 and the save, command 110.
  // The first command 7 carries 8 and the last carries 1.
  EXPECT_EQ(ReceivedCommands(), (std::vector<std::uint16_t>{7, 21, 21, 110, 7}));
  const auto modes = sim_->log().Requests(sim::Service::kUvo, 7);
  ASSERT_EQ(modes.size(), 2U);
  EXPECT_EQ(modes[0].ints, std::vector<std::int32_t>{8});
  EXPECT_EQ(modes[1].ints, std::vector<std::int32_t>{1});
  const auto primitives = sim_->log().Requests(sim::Service::kUvo, 21);
  ASSERT_EQ(primitives.size(), 2U);
  // Only the move's prefix is checked here; the joint positions reached below check its target.
  EXPECT_EQ(primitives[0].text.rfind("MoveJ(target = ", 0), 0U) << primitives[0].text;
  EXPECT_EQ(primitives[1].text, "caliJointStaticTorqueChannelOffset(waitTime = 5)");
  EXPECT_GE(sim_->log().CountRequests(sim::Service::kQel, 2), 1U);

  // No posture was passed, so the robot ends at the seven-entry default of the Varno models.
  const std::vector<double> default_posture{0, 0, 0, 0, 0, 0.34777, 0};
  const std::vector<double> reached = sim_->joint_positions();
  ASSERT_EQ(reached.size(), default_posture.size());
  for (std::size_t i = 0; i < reached.size(); ++i) {
    EXPECT_NEAR(reached[i], default_posture[i], 1e-4) << "joint " << i;
  }
  // The mode returns to IDLE after the call, so the test waits for it instead of reading it once.
  EXPECT_TRUE(WaitUntil([] { return robot_->mode() == Mode::IDLE; }));
}

TEST_F(MaintenanceTest, AFaultAStopAModeChangeOrCorruptedStatesDuringTheMoveEndTheCalibrationUnsaved) {
  using Kind = sim::TaskFault::Kind;
  const std::string tag = "[zantic::uvo::Maintenance::CalibrateJointTorqueSensors] ";
  // Arms a task fault of the given kind to strike 100 ms later, while the move is running.
  const auto strike = [](Kind kind) {
    return [kind](sim::SimState& state) { state.task_fault.Arm(100ms, kind); };
  };
  const struct {
    std::function<void(sim::SimState&)> interruption;
    std::string message;
  } cases[] = {
      {strike(Kind::kFault), tag + "Fault occurred during the calibration"},
      {strike(Kind::kEstop), tag + "Robot is no longer operational: E-Stop not released"},
      // Another client's stop ends the move without a fault, and the robot
      // then reports the target reached.
      {strike(Kind::kStopToIdle), tag + "Robot is no longer in control mode [NRT_PRIMITIVE_EXECUTION]"},
      {[](sim::SimState& state) { state.tasks.ReportReachedTarget("nan"); },
       tag + "Received corrupted data for [reachedTarget]"},
  };
  // Every case ends the calibration during the move, so only commands 7 and 21 were sent: no
  // measurement, no save and no final command 7. The log is cleared so that the next case's
  // command list starts empty.
  for (const auto& c : cases) {
    sim_->WithState(c.interruption);
    EXPECT_EQ(MessageOf<std::runtime_error>([&] { Calibrate(); }), c.message);
    EXPECT_EQ(ReceivedCommands(), (std::vector<std::uint16_t>{7, 21})) << c.message;
    Restore();
    sim_->log().Clear();
  }
}

TEST_F(MaintenanceTest, ACalibrationOutsideIdleOrWithABadPostureSendsNothing) {
  // In IDLE, the three-entry posture is refused on size for the seven-joint simulated robot.
  EXPECT_EQ(MessageOf<std::invalid_argument>([&] { maintenance_.CalibrateJointTorqueSensors({0, 0, 0}); }),
            "[zantic::uvo::Maintenance::CalibrateJointTorqueSensors] Size of input vector [cali_posture] does not "
            "match robot DoF");
  // With the same wrong-size posture, the mode error comes first, so the mode is checked before
  // the posture.
  EnterMode(sim::modes::kNrtPrimitiveExecution);
  EXPECT_EQ(MessageOf<std::logic_error>([&] { maintenance_.CalibrateJointTorqueSensors({0, 0, 0}); }),
            "[zantic::uvo::Maintenance::CalibrateJointTorqueSensors] Robot is not in IDLE mode");
  // Neither refusal sent any request.
  EXPECT_TRUE(ReceivedCommands().empty());
}

}  // namespace
}  // namespace zantic::uvo
