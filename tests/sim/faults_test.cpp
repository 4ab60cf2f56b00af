// Fault controls of the simulated robot: the decisions and the spoiled replies.
#include <gtest/gtest.h>

#include "msgs/uvo_msgs/msg/RPCReply.hpp"
#include "msgs/zantic_qel_msgs/msg/RPCReply.hpp"
#include "zantic/sim/fault_plan.hpp"
#include "zantic/sim/reply_faults.hpp"

namespace zantic::sim {
namespace {

using namespace std::chrono_literals;

// After DropNext(6, 2), the first two decisions for command 6 are drops. The decision for command
// 3 in between does not use up the count, so the third decision for 6 goes through.
TEST(SimFaultPlanTest, DropsCountDownPerCommand) {
  FaultPlan plan;
  plan.DropNext(6, 2);
  EXPECT_TRUE(plan.Decide(6).drop);
  EXPECT_FALSE(plan.Decide(3).drop);
  EXPECT_TRUE(plan.Decide(6).drop);
  EXPECT_FALSE(plan.Decide(6).drop);
}

// Unlike drops, these settings do not count down. The loop checks that they still hold in a second
// round of Decide calls.
TEST(SimFaultPlanTest, ReplyFaultsLastUntilClearedAndSilenceDropsEverything) {
  FaultPlan plan;
  plan.SetFailure(7, true);
  plan.SetWrongEcho(3, true);
  plan.SetDelay(3, 50ms);
  plan.SetMalformed(6, MalformedReply::kExtraEntry);
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(plan.Decide(7).fail);
    EXPECT_TRUE(plan.Decide(3).wrong_echo);
    EXPECT_EQ(plan.Decide(3).delay, 50ms);
    EXPECT_EQ(plan.Decide(6).malformed, MalformedReply::kExtraEntry);
  }
  // Silence turns every decision into a drop, whatever the per-command settings. Clear then
  // removes silence together with the lasting faults.
  plan.SetSilent(true);
  EXPECT_TRUE(plan.Decide(1).drop);
  EXPECT_TRUE(plan.Decide(7).drop);
  plan.Clear();
  const FaultDecision clear = plan.Decide(7);
  EXPECT_FALSE(clear.drop || clear.fail || clear.wrong_echo);
}

// Precedence for one command: first the single drop, then the two kEmptyEntry spoils, then the
// lasting kExtraEntry. The decision for command 3 in between uses up none of them.
TEST(SimFaultPlanTest, SpoilsCountDownAfterTheDropsThenTheLastingMalformationHolds) {
  FaultPlan plan;
  plan.SetMalformed(2, MalformedReply::kExtraEntry);
  plan.DropNext(2, 1);
  plan.SpoilNext(2, MalformedReply::kEmptyEntry, 2);
  EXPECT_TRUE(plan.Decide(2).drop);
  EXPECT_EQ(plan.Decide(2).malformed, MalformedReply::kEmptyEntry);
  EXPECT_EQ(plan.Decide(3).malformed, MalformedReply::kNone);
  EXPECT_EQ(plan.Decide(2).malformed, MalformedReply::kEmptyEntry);
  EXPECT_EQ(plan.Decide(2).malformed, MalformedReply::kExtraEntry);
}

// A reply with every list non-empty, so each malformation has something to change; its cmd_id of
// 62 is the echo the cases check.
uvo_msgs::msg::RPCReply FullReply() {
  uvo_msgs::msg::RPCReply reply;
  reply.cmd_id(62);
  reply.success(true);
  reply.string_values() = {"a.traj", "b"};
  reply.int_values() = {10, 20};
  reply.float_values() = {1.0F};
  reply.byte_data() = {1, 2, 3};
  return reply;
}

TEST(SimReplyFaultsTest, MalformationsChangeTheListsButKeepFlagAndEcho) {
  // Each row gives a malformation and the lists expected afterward; floats and bytes are compared
  // by size only. kMissingLastEntry drops the last string and int and empties the one-element
  // float list, but leaves the three bytes. kExtraEntry adds "extra", a 0 and one float.
  // kWrongFirstText appends "~" to the first text, and kWrongFirstInteger turns 10 into 11.
  // kEmptyEntry appends only an empty string.
  const struct {
    MalformedReply malformed;
    std::vector<std::string> strings;
    std::vector<std::int32_t> ints;
    std::size_t floats;
    std::size_t bytes;
  } cases[] = {
      {MalformedReply::kNone, {"a.traj", "b"}, {10, 20}, 1, 3},
      {MalformedReply::kEmptyLists, {}, {}, 0, 0},
      {MalformedReply::kMissingLastEntry, {"a.traj"}, {10}, 0, 3},
      {MalformedReply::kExtraEntry, {"a.traj", "b", "extra"}, {10, 20, 0}, 2, 3},
      {MalformedReply::kWrongFirstText, {"a.traj~", "b"}, {10, 20}, 1, 3},
      {MalformedReply::kWrongFirstInteger, {"a.traj", "b"}, {11, 20}, 1, 3},
      {MalformedReply::kEmptyEntry, {"a.traj", "b", ""}, {10, 20}, 1, 3},
  };
  for (const auto& c : cases) {
    FaultDecision decision;
    decision.malformed = c.malformed;
    auto reply = FullReply();
    ApplyReplyFaults(decision, reply);
    // The enum's integer value tags each failure message with the case it came from.
    const auto what = static_cast<int>(c.malformed);
    EXPECT_TRUE(reply.success()) << what;
    EXPECT_EQ(reply.cmd_id(), 62) << what;
    EXPECT_EQ(reply.string_values(), c.strings) << what;
    EXPECT_EQ(reply.int_values(), c.ints) << what;
    EXPECT_EQ(reply.float_values().size(), c.floats) << what;
    EXPECT_EQ(reply.byte_data().size(), c.bytes) << what;
  }
}

// ApplyReplyFaults works on both reply types. fail clears success, and wrong_echo changes cmd_id
// away from the number asked.
TEST(SimReplyFaultsTest, FailureAndWrongEchoApplyToBothServices) {
  FaultDecision decision;
  decision.fail = true;
  decision.wrong_echo = true;
  auto uvo = FullReply();
  ApplyReplyFaults(decision, uvo);
  EXPECT_FALSE(uvo.success());
  EXPECT_NE(uvo.cmd_id(), 62);

  zantic_qel_msgs::msg::RPCReply qel;
  qel.cmd_id(3);
  qel.success(true);
  qel.string_values() = std::vector<std::string>(8, "x");
  // A malformation combines with fail and wrong_echo in one decision: the eight strings become
  // seven.
  decision.malformed = MalformedReply::kMissingLastEntry;
  ApplyReplyFaults(decision, qel);
  EXPECT_FALSE(qel.success());
  EXPECT_NE(qel.cmd_id(), 3);
  EXPECT_EQ(qel.string_values().size(), 7U);
}

}  // namespace
}  // namespace zantic::sim
