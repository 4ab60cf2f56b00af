/*
 * Checks DecodePlanInfo, which fills a PlanInfo from exactly eight texts and reads the last two as
 * numbers, and DecodeConfigurationScore, which copies six floats of a reply into two triples. A
 * failure shows up either as a failed RpcResult with an error record in the shared logger history,
 * or as an exception thrown by the number conversion.
 */
#include "client/data_service_replies.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/logger.hpp"

namespace zantic::uvo_impl {
namespace {

using Texts = std::vector<std::string>;

// Builds the eight texts in the order DecodePlanInfo reads them: six names, then the velocity
// scale and the waiting flag, both as text.
Texts PlanTexts(std::string velocity_scale, std::string waiting) {
  return {"MoveL", "node", "plan/node", "0.5s", "3", "MainPlan", std::move(velocity_scale), std::move(waiting)};
}

TEST(DecodePlanInfo, NeedsExactlyEightTexts) {
  const std::string size_message = "[zantic::uvo::Robot] Size of plan info container is incorrect";
  // Counts 7 and 9 sit on either side of the required 8; resize pads with "extra" or drops the
  // tail, so only the count differs.
  for (const std::size_t count : {0U, 7U, 9U}) {
    Texts texts = PlanTexts("50", "0");
    texts.resize(count, "extra");
    uvo::PlanInfo info;
    EXPECT_EQ(DecodePlanInfo(texts, info), RpcResult(false, size_message)) << count;
    // A wrong count returns before any field is written.
    EXPECT_TRUE(info.pt_name.empty()) << count;
    const auto history = base::Logger::instance().history();
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history.back().level, base::LogLevel::ERROR);
    EXPECT_EQ(history.back().message, size_message);
  }
}

TEST(DecodePlanInfo, FillsEveryFieldAndConvertsTheNumbers) {
  struct Case {
    const char* velocity_scale;
    const char* waiting;
    double expected_scale;
    bool expected_waiting;
  };
  // A conversion reads a leading number and ignores what follows it: "0.5abc" gives 0.5, leading
  // spaces are skipped, and any nonzero waiting value, even -1, reads as true.
  const Case cases[] = {
      {"50", "0", 50.0, false},
      {"0.5abc", "2", 0.5, true},
      {"  75.25", "-1", 75.25, true},
  };
  for (const auto& c : cases) {
    uvo::PlanInfo info;
    ASSERT_EQ(DecodePlanInfo(PlanTexts(c.velocity_scale, c.waiting), info), RpcResult(true, ""));
    EXPECT_EQ(info.pt_name, "MoveL");
    EXPECT_EQ(info.node_name, "node");
    EXPECT_EQ(info.node_path, "plan/node");
    EXPECT_EQ(info.node_path_time_period, "0.5s");
    EXPECT_EQ(info.node_path_number, "3");
    EXPECT_EQ(info.assigned_plan_name, "MainPlan");
    EXPECT_EQ(info.velocity_scale, c.expected_scale) << c.velocity_scale;
    EXPECT_EQ(info.waiting_for_step, c.expected_waiting) << c.waiting;
  }
}

TEST(DecodePlanInfo, ANonNumericTextThrowsAfterTheNamesAreWritten) {
  uvo::PlanInfo info;
  EXPECT_THROW(DecodePlanInfo(PlanTexts("", "0"), info), std::invalid_argument);
  // The names are already written when the velocity scale fails to convert, so a throwing decode
  // leaves info partly filled.
  EXPECT_EQ(info.assigned_plan_name, "MainPlan");
  EXPECT_THROW(DecodePlanInfo(PlanTexts("1", "x"), info), std::invalid_argument);
  EXPECT_THROW(DecodePlanInfo(PlanTexts("1", "99999999999"), info), std::out_of_range);
}

TEST(DecodeConfigurationScore, TakesFloatsTwoToSevenAndRefusesShortReplies) {
  zantic_qel_msgs::msg::RPCReply reply;
  reply.float_values({0, 1, 2, 3, 4, 5, 6, 7});
  std::array<double, 3> first{};
  std::array<double, 3> second{};
  ASSERT_EQ(DecodeConfigurationScore(reply, first, second), RpcResult(true, ""));
  EXPECT_EQ(first, (std::array<double, 3>{2, 3, 4}));
  EXPECT_EQ(second, (std::array<double, 3>{5, 6, 7}));

  // Seven floats stop short of index 7, so the call fails and leaves second as the previous call
  // set it.
  reply.float_values({0, 1, 2, 3, 4, 5, 6});
  EXPECT_EQ(DecodeConfigurationScore(reply, first, second), RpcResult(false, std::string(kIncompleteReplyMessage)));
  EXPECT_EQ(second, (std::array<double, 3>{5, 6, 7}));
}

}  // namespace
}  // namespace zantic::uvo_impl
