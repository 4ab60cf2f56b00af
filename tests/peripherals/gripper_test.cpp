// Gripper against the simulated robot, whose "SimGripper" reports the limits
// width 0 to 0.1, velocity 0.01 to 0.2 and force 5 to 80, and moves its
// fingers on commands over time.
#include "zantic/uvo/gripper.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

#include "client/robot_service_commands.hpp"
#include "message_of.hpp"
#include "sim_robot_suite.hpp"
#include "wait_until.hpp"

namespace zantic::uvo {
namespace {

namespace robot_command = uvo_impl::robot_command;
using test::MessageOf;
using zantic::test::WaitUntil;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// TearDown restores support for this device's minForce parameter after tests that hide it.
const std::string kName = "SimGripper";

// Drives a Gripper against the simulated robot through robot_. It inspects the requests the sim
// received through LastRequest and TotalRequests, and injects failures through faults().
class GripperAgainstSim : public test::SimRobotSuite {
 protected:
  // sim_ is reached from static helpers, so the simulated state outlives each test. Disabling
  // every device and restoring minForce keeps one test's leftovers from changing the next.
  void TearDown() override {
    SimRobotSuite::TearDown();
    sim_->WithState([](sim::SimState& state) {
      for (const std::string& name : state.devices.Names()) {
        state.devices.SetEnabled(name, false);
      }
      state.devices.SetParamSupported(kName, "minForce", true);
    });
  }

  static bool SimEnabled(const std::string& name) {
    bool enabled = false;
    // Status(name) is dereferenced, so the name must be a device the sim knows. The first element
    // of the pair is the enabled flag.
    sim_->WithState([&](sim::SimState& state) { enabled = state.devices.Status(name)->first; });
    return enabled;
  }

  // Waits until the gripper rests at `width` (within a micrometre).
  static bool WaitForRest(const Gripper& gripper, double width) {
    return WaitUntil([&] {
      // The states are read once per poll, so is_moving and width come from the same snapshot.
      const GripperStates states = gripper.states();
      return !states.is_moving && std::abs(states.width - width) < 1e-6;
    });
  }

  // Checks the most recent device command. Its text is the gripper's name, the strings are the
  // parameter names in the order sent, the floats are their values as floats, and an empty refusal
  // means the sim accepted it.
  static void ExpectCommand(const std::vector<std::string>& texts, const std::vector<float>& floats,
                            const std::vector<std::int32_t>& ints) {
    const sim::RequestRecord command = LastRequest(robot_command::kDeviceCommand);
    EXPECT_EQ(command.text, kName);
    EXPECT_EQ(command.strings, texts);
    EXPECT_EQ(command.floats, floats);
    EXPECT_EQ(command.ints, ints);
    EXPECT_TRUE(command.refusal.empty()) << command.refusal;
  }
};

TEST_F(GripperAgainstSim, EnableInitMoveGraspStopAndDisable) {
  Gripper gripper(*robot_);
  // Before Enable the params are still at their defaults, with an empty name.
  EXPECT_EQ(gripper.params().name, "");

  gripper.Enable(kName);
  EXPECT_TRUE(SimEnabled(kName));
  // Enable reads the sim's limits into params, matching the ranges the sim reports.
  const GripperParams params = gripper.params();
  EXPECT_EQ(params.name, kName);
  EXPECT_FLOAT_EQ(params.min_width, 0.0F);
  EXPECT_FLOAT_EQ(params.max_width, 0.1F);
  EXPECT_FLOAT_EQ(params.min_vel, 0.01F);
  EXPECT_FLOAT_EQ(params.max_vel, 0.2F);
  EXPECT_FLOAT_EQ(params.min_force, 5.0F);
  EXPECT_FLOAT_EQ(params.max_force, 80.0F);

  gripper.Init();
  // After Init the sim opens the fingers to the maximum width of 0.1.
  ExpectCommand({"isInit<bool>"}, {0.0F}, {1});
  ASSERT_TRUE(WaitForRest(gripper, 0.1F));

  // Each value lies more than 1e-4 inside its range, so all three are sent unchanged, in the order
  // force, velocity, width.
  gripper.Move(0.04, 0.1, 20.0);
  ExpectCommand({"targetForce<double>", "targetVel<double>", "targetWidth<double>"}, {20.0F, 0.1F, 0.04F}, {0, 0, 0});
  ASSERT_TRUE(WaitForRest(gripper, 0.04F));
  EXPECT_EQ(gripper.states().force, 0.0);

  // 80.0 is the upper force limit, so it is sent as 80.0 - 1e-4. With nothing between the fingers
  // they close to width 0 and report that force.
  gripper.Grasp(80.0);
  ExpectCommand({"targetForce<double>"}, {static_cast<float>(80.0 - 1e-4)}, {0});
  ASSERT_TRUE(WaitForRest(gripper, 0.0)) << "closed on nothing";
  EXPECT_FLOAT_EQ(gripper.states().force, static_cast<float>(80.0 - 1e-4));

  // Every value sits on a limit, so each is moved one margin inward: force 5.0001, velocity
  // 0.0101, width 0.0999.
  gripper.Move(0.1, 0.01, 5.0);
  ExpectCommand({"targetForce<double>", "targetVel<double>", "targetWidth<double>"},
                {static_cast<float>(5.0 + 1e-4), static_cast<float>(0.01 + 1e-4), static_cast<float>(0.1 - 1e-4)},
                {0, 0, 0});
  // Waiting until the fingers are moving and past 0.002 makes Stop interrupt a motion still in
  // progress.
  ASSERT_TRUE(WaitUntil([&] { return gripper.states().is_moving && gripper.states().width > 0.002; }));
  // Stop sends the last velocity sent and the width measured at that moment, not the 0.0999
  // target, so the fingers settle where they were.
  gripper.Stop();
  const sim::RequestRecord stop = LastRequest(robot_command::kDeviceCommand);
  ASSERT_EQ(stop.strings, (std::vector<std::string>{"targetVel<double>", "targetWidth<double>"}));
  EXPECT_EQ(stop.floats[0], static_cast<float>(0.01F + 1e-4));
  EXPECT_GT(stop.floats[1], 0.002F);
  EXPECT_LT(stop.floats[1], 0.05F) << "the width seen while moving, not the target";
  ASSERT_TRUE(WaitUntil([&] { return !gripper.states().is_moving; }));
  EXPECT_NEAR(gripper.states().width, stop.floats[1], 1e-6);

  // Disable sends the enable request with 0 and resets params, including the name and limits.
  gripper.Disable();
  EXPECT_FALSE(SimEnabled(kName));
  EXPECT_EQ(LastRequest(robot_command::kEnableDevice).ints, (std::vector<std::int32_t>{0}));
  const GripperParams cleared = gripper.params();
  EXPECT_EQ(cleared.name, "");
  EXPECT_EQ(cleared.max_width, 0.0);
  EXPECT_EQ(cleared.max_force, 0.0);
}

// With no gripper enabled, every action throws logic_error before any argument check. Grasp(-1.0)
// and Move(-1.0, NaN, 1e9) report no gripper rather than a bad range, and no request reaches the
// sim.
TEST_F(GripperAgainstSim, StateChecksComeBeforeAnyRequestOrRangeCheck) {
  Gripper gripper(*robot_);
  const std::vector<std::pair<std::string, std::function<void()>>> actions{
      {"Disable", [&] { gripper.Disable(); }}, {"Init", [&] { gripper.Init(); }},
      {"Grasp", [&] { gripper.Grasp(-1.0); }}, {"Move", [&] { gripper.Move(-1.0, kNaN, 1e9); }},
      {"Stop", [&] { gripper.Stop(); }},
  };
  const std::uint64_t before = TotalRequests();
  for (const auto& [action, call] : actions) {
    EXPECT_EQ(MessageOf<std::logic_error>(call), "[zantic::uvo::Gripper::" + action + "] No gripper enabled");
  }
  EXPECT_EQ(MessageOf<std::invalid_argument>([&] { gripper.Enable("SimCamera"); }),
            "[zantic::uvo::Gripper::Enable] The specified gripper [SimCamera] does not exist");
  // A trailing zero byte in the name is refused before any request is sent.
  EXPECT_EQ(MessageOf<std::invalid_argument>([&] { gripper.Enable(kName + std::string(1, '\0')); }),
            "[zantic::uvo::Gripper::Enable] Input parameter [name] contains a zero byte");
  EXPECT_EQ(TotalRequests(), before);

  gripper.Enable(kName);
  const std::uint64_t enabled = TotalRequests();
  // Once a gripper is enabled, a second Enable is refused whether it names the same device or
  // another, again without any request.
  for (const std::string& name : {kName, std::string("SimSensor")}) {
    EXPECT_EQ(
        MessageOf<std::logic_error>([&] { gripper.Enable(name); }),
        "[zantic::uvo::Gripper::Enable] Gripper [SimGripper] is currently enabled and needs to be disabled before "
        "another gripper can be enabled");
  }
  EXPECT_EQ(TotalRequests(), enabled);
}

// Refused values throw invalid_argument naming the parameter, and nothing is sent. Move(0.2, 5.0,
// 20.0) has both width and velocity out of range but reports width, so width is checked first.
TEST_F(GripperAgainstSim, ValuesOutsideTheirRangeOrNaNAreRefusedUnsent) {
  Gripper gripper(*robot_);
  gripper.Enable(kName);
  struct Case {
    std::string action;
    std::function<void()> call;
    std::string parameter;
  };
  const std::vector<Case> cases{
      {"Grasp", [&] { gripper.Grasp(kNaN); }, "force"},
      {"Grasp", [&] { gripper.Grasp(80.01); }, "force"},
      {"Grasp", [&] { gripper.Grasp(4.99); }, "force"},
      {"Move", [&] { gripper.Move(0.2, 5.0, 20.0); }, "width"},
      {"Move", [&] { gripper.Move(kNaN, 0.1, 20.0); }, "width"},
      {"Move", [&] { gripper.Move(0.05, kNaN, 20.0); }, "velocity"},
      {"Move", [&] { gripper.Move(0.05, 0.1, kNaN); }, "force_limit"},
      {"Move", [&] { gripper.Move(0.05, 0.1, std::numeric_limits<double>::infinity()); }, "force_limit"},
  };
  const std::uint64_t before = TotalRequests();
  for (const Case& c : cases) {
    EXPECT_EQ(MessageOf<std::invalid_argument>(c.call), "[zantic::uvo::Gripper::" + c.action + "] Input parameter [" +
                                                            c.parameter + "] is outside the valid range");
  }
  EXPECT_EQ(TotalRequests(), before);

  // The lower limit 5.0 is sent as 5.0001, while 42.5 lies well inside the range and is sent as
  // is.
  gripper.Grasp(5.0);
  EXPECT_EQ(LastRequest(robot_command::kDeviceCommand).floats, (std::vector<float>{static_cast<float>(5.0 + 1e-4)}));
  gripper.Grasp(42.5);
  EXPECT_EQ(LastRequest(robot_command::kDeviceCommand).floats, (std::vector<float>{42.5F}));
}

// An existing device without gripper limits is enabled in the sim and named in params even though
// parsing fails, so it blocks a later Enable until Disable.
TEST_F(GripperAgainstSim, ADeviceWithoutGripperLimitsStaysEnabledUntilDisabled) {
  Gripper gripper(*robot_);
  EXPECT_EQ(MessageOf<std::runtime_error>([&] { gripper.Enable("SimSensor"); }),
            "[zantic::uvo::Gripper::Enable] Failed to parse gripper parameters");
  EXPECT_TRUE(SimEnabled("SimSensor"));
  EXPECT_EQ(gripper.params().name, "SimSensor");
  EXPECT_EQ(MessageOf<std::logic_error>([&] { gripper.Enable(kName); }),
            "[zantic::uvo::Gripper::Enable] Gripper [SimSensor] is currently enabled "
            "and needs to be disabled before another gripper can be enabled");
  gripper.Disable();
  EXPECT_FALSE(SimEnabled("SimSensor"));

  // When fetching parameter names fails, params keep an empty name, yet the later Disable still
  // switches kName off in the sim.
  faults().SetFailure(robot_command::kDeviceParamNames, true);
  EXPECT_EQ(MessageOf<std::runtime_error>([&] { gripper.Enable(kName); }),
            "[zantic::uvo::Gripper::Enable] Failed to fetch gripper parameters");
  EXPECT_EQ(gripper.params().name, "");
  // The limits left unread are zeros, a range that holds no value: nothing
  // is sent, not even the values a margin "inside" them.
  const std::uint64_t before = TotalRequests();
  // The unread limits leave every range at [0, 0], which WithinRange refuses, so even zeros are
  // rejected.
  EXPECT_EQ(MessageOf<std::invalid_argument>([&] { gripper.Move(0, 0, 0); }),
            "[zantic::uvo::Gripper::Move] Input parameter [width] is outside the valid range");
  EXPECT_EQ(MessageOf<std::invalid_argument>([&] { gripper.Grasp(0); }),
            "[zantic::uvo::Gripper::Grasp] Input parameter [force] is outside the valid range");
  EXPECT_EQ(TotalRequests(), before);
  gripper.Disable();
  EXPECT_FALSE(SimEnabled(kName));
}

// With minForce unsupported, reading stops partway: the widths and max_force are read but
// min_force is not.
TEST_F(GripperAgainstSim, AGripperWhoseLimitsWereReadInPartIsSentNothing) {
  sim_->WithState([](sim::SimState& state) { state.devices.SetParamSupported(kName, "minForce", false); });
  Gripper gripper(*robot_);
  EXPECT_EQ(MessageOf<std::runtime_error>([&] { gripper.Enable(kName); }),
            "[zantic::uvo::Gripper::Enable] Failed to parse gripper parameters");
  const GripperParams params = gripper.params();
  EXPECT_FLOAT_EQ(params.max_width, 0.1F);
  EXPECT_FLOAT_EQ(params.max_force, 80.0F);
  EXPECT_EQ(params.min_force, 0.0) << "not read";

  // 0 lies within the force limits as far as they were read, but the
  // gripper's minimum is 5.
  const std::uint64_t before = TotalRequests();
  // Values inside the limits that were read are still refused, and Move is refused on width even
  // though 0.05 lies between 0 and 0.1.
  EXPECT_EQ(MessageOf<std::invalid_argument>([&] { gripper.Grasp(0); }),
            "[zantic::uvo::Gripper::Grasp] Input parameter [force] is outside the valid range");
  EXPECT_EQ(MessageOf<std::invalid_argument>([&] { gripper.Move(0.05, 0.1, 20.0); }),
            "[zantic::uvo::Gripper::Move] Input parameter [width] is outside the valid range");
  EXPECT_EQ(TotalRequests(), before);

  gripper.Disable();
  sim_->WithState([](sim::SimState& state) { state.devices.SetParamSupported(kName, "minForce", true); });
  // Once the parameter is supported again, a fresh Enable reads every limit and Grasp sends 42.5
  // normally.
  gripper.Enable(kName);
  gripper.Grasp(42.5);
  EXPECT_EQ(LastRequest(robot_command::kDeviceCommand).floats, (std::vector<float>{42.5F}));
}

TEST_F(GripperAgainstSim, FailedRequestsAreToldInTermsOfTheGripper) {
  Gripper gripper(*robot_);
  // A failed delivery surfaces as runtime_error under the Gripper method that sent it, and an
  // Enable that fails this way leaves params unset.
  faults().SetFailure(robot_command::kEnableDevice, true);
  EXPECT_EQ(MessageOf<std::runtime_error>([&] { gripper.Enable(kName); }),
            "[zantic::uvo::Gripper::Enable] Failed to deliver the request");
  EXPECT_EQ(gripper.params().name, "");
  faults().Clear();

  gripper.Enable(kName);
  // Disabling the device in the sim behind the Gripper's back makes the next command fail to
  // deliver.
  sim_->WithState([](sim::SimState& state) { state.devices.SetEnabled(kName, false); });
  EXPECT_EQ(MessageOf<std::runtime_error>([&] { gripper.Grasp(10.0); }),
            "[zantic::uvo::Gripper::Grasp] Failed to deliver the request");
  faults().SetFailure(robot_command::kEnableDevice, true);
  EXPECT_EQ(MessageOf<std::runtime_error>([&] { gripper.Disable(); }),
            "[zantic::uvo::Gripper::Disable] Failed to deliver the request");
  // A Disable that cannot be delivered leaves the gripper enabled, with params unchanged.
  EXPECT_EQ(gripper.params().name, kName) << "still enabled";

  faults().SetFailure(robot_command::kDeviceList, true);
  // When the device list cannot be fetched, constructing a Gripper fails with a message prefixed
  // by Device rather than Gripper.
  EXPECT_EQ(MessageOf<std::runtime_error>([&] { Gripper refused(*robot_); }),
            "[zantic::uvo::Device] Failed to initialize device list");
}

}  // namespace
}  // namespace zantic::uvo
