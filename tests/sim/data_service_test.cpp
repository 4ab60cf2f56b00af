// The data service of the simulated robot, answered without DDS.
#include <gtest/gtest.h>

#include "zantic/sim/arm_description.hpp"
#include "zantic/sim/data_service.hpp"
#include "zantic/sim/sim_options.hpp"

namespace zantic::sim {
namespace {

using namespace std::chrono_literals;

// Fixture with one simulated state whose clock origin is start_. Ask sends a data-service request
// carrying only a command number and answers it at start_ plus an offset, so each test sets the
// time exactly instead of reading the clock.
class SimDataServiceTest : public testing::Test {
 protected:
  // start_ is declared before state_, so it is already set when it is handed to the SimState
  // constructor. The arm description is loaded once for every test.
  SimDataServiceTest() : state_(CompleteOptions(SimOptions{}), start_) {
    LoadArmDescription(state_.options().data_dir, state_.options().serial_number, state_.descriptions);
  }

  zantic_qel_msgs::msg::RPCReply Ask(std::uint16_t cmd, std::chrono::milliseconds after = 0ms) {
    zantic_qel_msgs::msg::RPCRequest request;
    request.cmd_id(cmd);
    zantic_qel_msgs::msg::RPCReply reply;
    // refusal_ keeps the text AnswerDataService returns, so a test can read why a request was
    // refused.
    refusal_ = AnswerDataService(state_, request, reply, start_ + after);
    return reply;
  }

  const SimState::Clock::time_point start_ = SimState::Clock::now();
  SimState state_;
  std::string refusal_;
};

TEST_F(SimDataServiceTest, VersionCarriesTheRequiredPartAfterItsColon) {
  const auto reply = Ask(1);
  EXPECT_TRUE(reply.success());
  EXPECT_EQ(reply.cmd_id(), 1);
  ASSERT_EQ(reply.string_values().size(), 1U);
  const std::string& version = reply.string_values().front();
  // Only the text after the first colon is compared. Without a colon, find returns npos and npos +
  // 1 wraps to 0, so the whole string is compared.
  EXPECT_EQ(version.substr(version.find(':') + 1), "v1.4");
}

TEST_F(SimDataServiceTest, PlanInformationHasEightTextsWithNumbersWhereExpected) {
  state_.SwitchMode(modes::kNrtPlanExecution);
  state_.velocity_scale = 40;
  state_.tasks.StartPlan("PLAN-Inspect", start_);
  // At 250 ms after the plan start, entry 3 reads "0.250", and entry 6 carries the velocity_scale
  // of 40.
  const auto info = Ask(3, 250ms).string_values();
  ASSERT_EQ(info.size(), 8U);
  EXPECT_EQ(info[0], "PLAN-Inspect");
  EXPECT_EQ(info[3], "0.250");
  EXPECT_EQ(info[5], "PLAN-Inspect");
  EXPECT_EQ(info[6], "40");
  EXPECT_EQ(info[7], "0");
  // By 5 s the plan no longer runs, yet the reply still has eight entries, with the first one
  // empty.
  const auto idle = Ask(3, 5s).string_values();
  ASSERT_EQ(idle.size(), 8U);
  EXPECT_EQ(idle[0], "");
}

TEST_F(SimDataServiceTest, PrimitiveStatesReportTheTargetReachedOnceThePrimitiveEnds) {
  // Before any primitive has started, command 2 answers with no strings at all.
  EXPECT_TRUE(Ask(2).string_values().empty());
  state_.SwitchMode(modes::kNrtPrimitiveExecution);
  state_.tasks.StartPrimitive("MoveJ", true, start_);
  EXPECT_EQ(Ask(2, 100ms).string_values().front(), "reachedTarget = 0");
  // At 100 ms the MoveJ has not yet reached its target; at 600 ms it has.
  EXPECT_EQ(Ask(2, 600ms).string_values().front(), "reachedTarget = 1");
}

TEST_F(SimDataServiceTest, ConfigurationScoreHasEightRealsAndUnknownCommandsFail) {
  EXPECT_EQ(Ask(8).float_values().size(), 8U);
  // Commands 0, 4 and 9 are each refused, but every reply still echoes the number that was asked.
  for (const std::uint16_t unknown : {0, 4, 9}) {
    const auto reply = Ask(unknown);
    EXPECT_FALSE(reply.success()) << unknown;
    EXPECT_EQ(reply.cmd_id(), unknown);
  }
}

}  // namespace
}  // namespace zantic::sim
